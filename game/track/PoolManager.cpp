/*
 * A request either copies the template, while the count is below the limit, or steps an index
 * through the existing copies. Both paths leave their choice in selected, which is then named,
 * activated and returned. Counters and list are described fields, so their starting values can
 * come from outside the code.
 */
#include "game/track/PoolManager.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

void PoolManager::describe(fw::FieldVisitor& f) {
    fw::Component::describe(f);
    f.field("NoOfObjectsToBeCreated", NoOfObjectsToBeCreated);
    f.field("AllObjects", AllObjects);
    f.field("TemplateObject", TemplateObject);
    f.field("SlectedIndex", SlectedIndex);
    f.field("currentObjectGenerattionCount", currentObjectGenerattionCount);
    f.field("NameToAppend", NameToAppend);
    f.field("selected", selected);
    f.field("lastCallTime", lastCallTime);
    f.method("GetBulletObject", [this](std::string_view) { GetBulletObject(); });
}

fw::GameObject* PoolManager::GetBulletObject() {
    lastCallTime = static_cast<float>(time().timeSinceLevelLoad());
    // A limit of 30 allows 29 copies before reuse begins.
    if (currentObjectGenerattionCount < NoOfObjectsToBeCreated - 1) {
        if (!TemplateObject) {
            log().write("PoolManager " + gameObject().name() + " has no TemplateObject");
            return nullptr;
        }
        fw::GameObject& copy = runtime().instantiate(TemplateObject);
        copy.transform().setParent(&transform(), true);
        selected = &copy;
        AllObjects.emplace_back(&copy);
        ++currentObjectGenerattionCount;
    } else if (!AllObjects.empty()) {
        // A described index may not fit the list, so it restarts at 0.
        if (SlectedIndex < 0 || SlectedIndex >= static_cast<int>(AllObjects.size())) SlectedIndex = 0;
        selected = AllObjects[static_cast<std::size_t>(SlectedIndex)];
        ++SlectedIndex;
        // Wraps after the last copy: with 29 copies, index 28 is followed by 0.
        if (SlectedIndex > static_cast<int>(AllObjects.size()) - 1) SlectedIndex = 0;
    }
    // Empty if the chosen copy has been destroyed, so callers must expect null.
    fw::GameObject* out = selected.get();
    if (out) {
        out->setName(NameToAppend);
        out->setActive(true);
    }
    return out;
}
