// Making live objects from checked files: objects staged, fields read, references resolved,
// then the trees activated in file order.
#include <new>
#include <string>
#include <vector>

#include "engine/app/Utf8Text.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/detail/FieldLoader.h"

namespace fw {

using nlohmann::json;

namespace {

// The object's present values are the starting point handed to readTransform; for a template
// instance these are the ones its template has just set.
void applyTransform(GameObject& o, const json& j, const Where& w) {
    if (!j.contains("transform")) return;
    Vec3 pos = o.transform().localPosition();
    Vec3 rot = o.transform().localEulerAngles();
    Vec3 scale = o.transform().localScale();
    bool hadRot = j["transform"].contains("rotation");
    readTransform(j["transform"], w, &pos, &rot, &scale);
    o.transform().setLocalPosition(pos);
    // Written back only when the entry gives a rotation, so an unmentioned one is not put through
    // Euler angles and back.
    if (hadRot) o.transform().setLocalEulerAngles(rot);
    o.transform().setLocalScale(scale);
}

// Makes one entry and, by recursion, its children, all staged. References met on the way are only
// noted in pending, because their targets may not exist yet; instantiateFile resolves them once
// the whole file is built. It reads the name and types without testing them, relying on
// checkObject and checkComponents having run.
GameObject* build(Runtime& rt, const ObjectDesc& d, Transform* parent, const std::string& parentPath,
                  const std::string& file, std::vector<PendingRef>& pending) {
    const json& j = d.json;
    const std::string name = j["name"].get<std::string>();
    const std::string path = joinPath(parentPath, name);
    Where w{file, path, "", ""};
    GameObject* o = nullptr;
    if (d.templ) {
        // The nested call resolves the template's own references against the template's own top,
        // so they never enter this file's pending list. Passing false keeps the copy staged until
        // the outer tree is activated.
        o = instantiateFile(rt, *d.templ, parent, false).at(0);
        o->setName(name);
    } else {
        auto made = rt.newObject(name);
        o = made.get();
        // Staged before it gets a parent or becomes a root, so that joining a live tree does not
        // start it half built.
        o->setStaged(true);
        if (parent)
            o->transform().setParent(parent, false);
        else
            rt.addRoot(*o);
        if (j.contains("components"))
            for (const auto& cj : j["components"]) {
                Where cw = w;
                cw.component = cj["type"].get<std::string>();
                const ComponentClass* cls = rt.classes().find(cw.component);
                if (!cls) cw.fail("unknown component '" + cw.component + "'");
                auto c = cls->create();
                o->attachComponent(c);
                loadFields(*c, cj, cw, rt.assets(), rt.classes(), pending);
            }
    }
    // Tag, active and transform come after both branches, so for a template instance they override
    // what the template set.
    if (j.contains("tag")) o->setTag(j["tag"].get<std::string>());
    if (j.contains("active")) o->setActive(j["active"].get<bool>());
    applyTransform(*o, j, w);
    for (const auto& c : d.children)
        build(rt, c, &o->transform(), path, file, pending);
    return o;
}

void setStagedTree(GameObject& o, bool staged) {
    o.setStaged(staged);
    for (Transform* c : o.transform().children())
        setStagedTree(c->gameObject(), staged);
}

/// The object at a path "Top/Child/..." among the file's top-level objects.
GameObject* objectAt(const std::vector<GameObject*>& tops, std::string_view path) {
    // For "Rider/BackWheel" the slash is at 5: "Rider" is matched among the tops and "BackWheel"
    // goes to findChild. Without a slash the whole path is the top's name. The first top of that
    // name decides, even if a later namesake has the child.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* o : tops)
        if (o->name() == first)
            return slash == std::string_view::npos ? o : o->findChild(path.substr(slash + 1));
    return nullptr;
}

} // namespace

std::vector<GameObject*> instantiateFile(Runtime& rt, const FileData& data, Transform* parent,
                                         bool activate) {
    std::vector<PendingRef> pending;
    std::vector<GameObject*> tops;
    try {
        for (const auto& d : data.objects)
            tops.push_back(build(rt, d, parent, "", data.file, pending));
    } catch (const std::bad_alloc&) {
        // What was made stays staged, never active, and goes with the runtime.
        throw LoadError(escapeInvalidUtf8(data.file) + ": not enough memory to make its objects");
    }
    // Runs after every object is built, so a reference may point forward in the file. Paths start
    // at this file's tops, not at the parent they were placed under.
    for (auto& p : pending) {
        GameObject* target = objectAt(tops, p.path);
        if (!target) p.where.fail("no object at path '" + p.path + "'");
        if (p.object) *p.object = ObjectRef(target);
        if (p.component) {
            Component* found = nullptr;
            // The first component that fits, in the target's component order, is taken when
            // several would do.
            for (const auto& c : target->components())
                if (p.component->accepts(*c)) {
                    found = c.get();
                    break;
                }
            if (!found)
                p.where.fail("object '" + p.path + "' has no " + readableTypeName(p.component->type()));
            p.component->setBase(found);
        }
    }
    // Activation waits until all references are set, so components going live find them filled in.
    // With several tops, later ones are still staged while an earlier one is activated.
    if (activate)
        for (GameObject* t : tops)
            activateTree(*t);
    return tops;
}

void activateTree(GameObject& top) {
    // The flag is cleared on the whole tree first, so the single refresh from the top meets no
    // object that is still staged.
    setStagedTree(top, false);
    top.refreshActive();
}

} // namespace fw
