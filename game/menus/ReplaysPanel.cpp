/*
 * Fills the rows with descriptions of the kept rides and carries out their play and delete
 * buttons. list() rebuilds shown_, the file behind each row, and a press finds its file there by
 * the digit ending the button's name, so a row number holds good until the next list(). armed_
 * carries the first of the two delete presses over to the second. The store is reached through the
 * replay session; without one the list stays empty.
 */
#include "game/menus/ReplaysPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/app/LocalClock.h"
#include "engine/reflect/Fields.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace {

// The row a button belongs to, from its name; -1 when it is not one of ours.
int rowOf(std::string_view id, std::string_view prefix) {
    // Exactly one character may follow the prefix, so rows 0 to 9 can be named: "ReplayPlay3"
    // gives 3, "ReplayPlay12" and "ReplayPlay" give -1.
    if (!id.starts_with(prefix) || id.size() != prefix.size() + 1) return -1;
    const char c = id.back();
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

int levelOf(const fw::Replay& ride) {
    // The level is read from the preferences kept with the ride; an entry of another kind under
    // that key is passed over. Without one the level is 0, which the row shows as 关卡1.
    for (const fw::PrefEntry& e : ride.prefs)
        if (e.key == "Level" && e.kind == fw::PrefEntry::Kind::Int) return e.i;
    return 0;
}

} // namespace

std::string ReplaysPanel::describeRide(bool best, std::int64_t clock, int level, double distance) {
    const fw::LocalDateTime t = fw::LocalClock::fromSeconds(clock);
    char when[48];
    std::snprintf(when, sizeof when, "%s %d:%02d", t.shortDate().c_str(), t.hour, t.minute);
    // Levels count from 0 and are shown from 1. In the default rounding mode a half goes to the
    // even metre: 86.5 gives 86 and 87.5 gives 88.
    return std::string(best ? "最佳  " : "") + when + "  关卡" + std::to_string(level + 1) + "  " +
           std::to_string(static_cast<long long>(std::nearbyint(distance))) + "米";
}

void ReplaysPanel::onActivate() {
    Tovi::onActivate();
    // Cleared before list(), which may put up the message for an empty list.
    say("");
    list();
}

void ReplaysPanel::list() {
    shown_.clear();
    // The rows are about to stand for other files, so a delete press from the old list must not
    // count in the new one.
    arm(-1);
    std::vector<std::string> lines;
    if (const fw::ReplayStore* store = this->store()) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        if (std::filesystem::exists(store->bestPath(), ec)) files.push_back(store->bestPath());
        for (const auto& f : store->recent())
            files.push_back(f);
        for (const auto& f : files) {
            // Checked before reading, so no file is loaded once the rows are full. A ride that
            // could not be read takes no row; the next one moves up into its place.
            if (shown_.size() >= Rows.size()) break;
            try {
                const fw::Replay ride = fw::loadReplay(f);
                // Reached together with the line after it only when the load succeeded, which
                // keeps lines[i] and shown_[i] on the same ride.
                lines.push_back(
                    describeRide(f == store->bestPath(), ride.clock, levelOf(ride), ride.distance));
                shown_.push_back(f);
            } catch (const fw::ReplayError& e) {
                runtime().log().write(std::string("Kept ride not listed: ") + e.what());
            }
        }
    }
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        if (fw::GameObject* row = Rows[i].get()) row->setActive(i < shown_.size());
        if (i < RowTexts.size() && RowTexts[i] && i < lines.size()) RowTexts[i]->text = lines[i];
    }
    if (shown_.empty()) say("还没有保存的骑行");
}

void ReplaysPanel::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view id = senderText(sender);
    // A ride deleted is gone for good (the best one is the ghost): the first press only asks.
    const int asked = armed_;
    // Disarmed before the button is looked at, with the old row kept in asked: a press on another
    // button in between calls the deletion off.
    arm(-1);
    if (const int row = rowOf(id, "ReplayPlay"); row >= 0 && row < static_cast<int>(shown_.size())) {
        say("");
        auto* session = runtime().system<fw::ReplaySession>();
        if (!session || !session->watch(shown_[row])) say("无法播放这段回放");
    } else if (const int gone = rowOf(id, "ReplayDelete");
               gone >= 0 && gone < static_cast<int>(shown_.size())) {
        // From nothing armed, "ReplayDelete2" arms row 2 and returns; pressed again, asked is 2
        // and the file goes. Pressing "ReplayDelete3" instead moves the question to row 3.
        if (gone != asked) {
            arm(gone);
            const fw::ReplayStore* kept = store();
            say(kept && shown_[gone] == kept->bestPath() ? "再按一次“确认”，删除最佳骑行（幽灵车手随之消失）"
                                                         : "再按一次“确认”，删除这段回放");
            return;
        }
        std::error_code ec;
        // The error_code form reports failure without throwing. A file that is already gone is no
        // error and counts as deleted.
        std::filesystem::remove(shown_[gone], ec);
        // Listed before the result is said: with the last ride gone list() writes its own message,
        // which the result then replaces.
        list();
        say(ec ? "无法删除这段回放" : "已删除");
    } else {
        say("");
    }
}

// Rewrites all the delete labels, so at most one reads "确认"; -1 matches no index and puts them all
// back to "删除".
void ReplaysPanel::arm(int row) {
    armed_ = row;
    for (std::size_t i = 0; i < DeleteTexts.size(); ++i)
        if (DeleteTexts[i]) DeleteTexts[i]->text = static_cast<int>(i) == row ? "确认" : "删除";
}

const fw::ReplayStore* ReplaysPanel::store() const {
    const fw::ReplaySession* session = runtime().system<fw::ReplaySession>();
    return session ? session->store() : nullptr;
}

void ReplaysPanel::say(const std::string& message) {
    if (MessageText) MessageText->text = message;
}

void ReplaysPanel::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("Rows", Rows);
    fw::refs(f, "RowTexts", RowTexts);
    fw::refs(f, "DeleteTexts", DeleteTexts);
    f.field("MessageText", MessageText);
}
