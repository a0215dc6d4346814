/*
 * Lets the components on the HUD object describe themselves to a visitor that picks out one object
 * field by name, then deactivates the object found. A child lookup is the fallback, and a missing
 * HUD object ends the call quietly.
 */
#include "game/ride/RideHooks.h"

#include <string_view>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace RideHooks {

namespace {

// Reads one object reference field by name through the component's own field description.
class FindObjectField : public fw::FieldVisitor {
public:
    explicit FindObjectField(std::string_view name) : name_(name) {}
    void field(std::string_view name, fw::ObjectRef& v) override {
        // An unset reference leaves this null, so the search moves on to the next component.
        if (name == name_) found = v.get();
    }
    fw::GameObject* found = nullptr;

private:
    std::string_view name_;
};

} // namespace

void hideGameEndMenu(fw::Runtime& rt) {
    fw::GameObject* ui = rt.find("Ingame_UI");
    if (!ui) return;
    for (const auto& c : ui->components()) {
        FindObjectField menu("GameEndMenu");
        c->describe(menu);
        if (menu.found) {
            menu.found->setActive(false);
            return;
        }
    }
    if (fw::GameObject* card = ui->findChild("GameEndMenu")) card->setActive(false);
}

} // namespace RideHooks
