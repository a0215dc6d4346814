/*
 * Latches a back press and swallows input until its release.
 */
#include "game/compliance/PopUpBackKey.h"

bool PopUpBackKey::closes(fw::Input& in, bool shown) {
    if (!shown) {
        // A press left unfinished must not close the next pop-up.
        held_ = false;
        return false;
    }
    if (in.actionDown(fw::Action::Back)) held_ = true;
    if (!held_) return false;
    const bool released = in.actionUp(fw::Action::Back);
    in.swallowFrame();
    if (released) held_ = false;
    return released;
}
