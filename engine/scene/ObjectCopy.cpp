// Copying live objects through their field descriptions: references inside the copied tree
// point at the copy's own parts, those outside it stay as they were.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneFile.h"

namespace fw {

namespace {

// Declared ahead because the types are recursive: a Slot may hold a RecordSlot, which holds Slots
// again. The shared_ptr in the variant is what lets the type still be incomplete there.
struct RecordSlot;
using Slot =
    std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Color*, ObjectRef*, ComponentRefBase*,
                 TemplateRef*, AssetRef*, std::vector<int>*, std::vector<float>*, std::vector<std::string>*,
                 std::vector<Vec3>*, std::vector<ObjectRef>*, std::vector<TemplateRef>*,
                 std::vector<AssetRef>*, std::vector<ComponentRefBase*>, std::shared_ptr<RecordSlot>>;
struct RecordSlot {
    // items[i] holds the slots of the list's element i, in the order that element describes them.
    std::vector<std::vector<Slot>> items;
};

/// Records where each field of the source lives, in description order.
class Collector final : public FieldVisitor {
  public:
    // Pointers into the live source, not values. They are good only while the source exists and
    // its described lists are not resized, so copyFields uses them up right after collecting.
    std::vector<Slot> slots;
    void field(std::string_view, bool& v) override { slots.emplace_back(&v); }
    void field(std::string_view, int& v) override { slots.emplace_back(&v); }
    void field(std::string_view, float& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::string& v) override { slots.emplace_back(&v); }
    void field(std::string_view, Vec2& v) override { slots.emplace_back(&v); }
    void field(std::string_view, Vec3& v) override { slots.emplace_back(&v); }
    void field(std::string_view, Color& v) override { slots.emplace_back(&v); }
    void field(std::string_view, ObjectRef& v) override { slots.emplace_back(&v); }
    void field(std::string_view, ComponentRefBase& v) override { slots.emplace_back(&v); }
    void field(std::string_view, TemplateRef& v) override { slots.emplace_back(&v); }
    void field(std::string_view, AssetKind, AssetRef& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::vector<int>& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::vector<float>& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::vector<std::string>& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::vector<Vec3>& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::vector<ObjectRef>& v) override { slots.emplace_back(&v); }
    void field(std::string_view, std::vector<TemplateRef>& v) override { slots.emplace_back(&v); }
    void field(std::string_view, AssetKind, std::vector<AssetRef>& v) override { slots.emplace_back(&v); }
    // The element type is erased here, so the addresses of the single references are kept in place
    // of one pointer to the list. An empty list still takes up one slot, which keeps the later
    // fields aligned.
    void field(std::string_view, ComponentRefListBase& v) override {
        std::vector<ComponentRefBase*> refs;
        for (std::size_t i = 0; i < v.size(); ++i)
            refs.push_back(&v.at(i));
        slots.emplace_back(std::move(refs));
    }
    // Each element gets its own Collector, and the whole list becomes one slot of the outer one.
    // Two records of three fields give one slot whose items are two lists of three.
    void records(std::string_view, RecordListBase& v) override {
        auto rs = std::make_shared<RecordSlot>();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Collector sub;
            v.describeAt(i, sub);
            rs->items.push_back(std::move(sub.slots));
        }
        slots.emplace_back(std::move(rs));
    }
    // Stored as a plain int*, the same alternative as an int field; Applier::enumeration has to
    // ask for that type.
    void enumeration(std::string_view, int& v, std::initializer_list<const char*>) override {
        slots.emplace_back(&v);
    }
};

// Leads from a source object or component to its copy. A pointer that is not in the map comes back
// unchanged, which is what leaves outside references alone and keeps nullptr as nullptr.
struct CopyMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* map(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

/// Writes the collected source values into the copy, mapping references into the copy.
class Applier final : public FieldVisitor {
  public:
    // Both arguments are kept by reference and must outlive the Applier.
    Applier(const std::vector<Slot>& slots, const CopyMap& map) : slots_(slots), map_(map) {}
    void field(std::string_view, bool& v) override { v = *next<bool*>(); }
    void field(std::string_view, int& v) override { v = *next<int*>(); }
    void field(std::string_view, float& v) override { v = *next<float*>(); }
    void field(std::string_view, std::string& v) override { v = *next<std::string*>(); }
    void field(std::string_view, Vec2& v) override { v = *next<Vec2*>(); }
    void field(std::string_view, Vec3& v) override { v = *next<Vec3*>(); }
    void field(std::string_view, Color& v) override { v = *next<Color*>(); }
    // get() gives nullptr for a destroyed target, so a stale reference in the source becomes an
    // empty one in the copy.
    void field(std::string_view, ObjectRef& v) override {
        v = ObjectRef(map_.map(next<ObjectRef*>()->get()));
    }
    void field(std::string_view, ComponentRefBase& v) override {
        v.setBase(map_.map(next<ComponentRefBase*>()->getBase()));
    }
    void field(std::string_view, TemplateRef& v) override { v = *next<TemplateRef*>(); }
    void field(std::string_view, AssetKind, AssetRef& v) override { v = *next<AssetRef*>(); }
    void field(std::string_view, std::vector<int>& v) override { v = *next<std::vector<int>*>(); }
    void field(std::string_view, std::vector<float>& v) override { v = *next<std::vector<float>*>(); }
    void field(std::string_view, std::vector<std::string>& v) override {
        v = *next<std::vector<std::string>*>();
    }
    void field(std::string_view, std::vector<Vec3>& v) override { v = *next<std::vector<Vec3>*>(); }
    // The length and order stay the same: a list of an inner object, an outer object and an empty
    // reference becomes the inner one's copy, the same outer object and an empty reference.
    void field(std::string_view, std::vector<ObjectRef>& v) override {
        const auto& src = *next<std::vector<ObjectRef>*>();
        v.clear();
        for (const auto& r : src)
            v.emplace_back(map_.map(r.get()));
    }
    void field(std::string_view, std::vector<TemplateRef>& v) override {
        v = *next<std::vector<TemplateRef>*>();
    }
    void field(std::string_view, AssetKind, std::vector<AssetRef>& v) override {
        v = *next<std::vector<AssetRef>*>();
    }
    void field(std::string_view, ComponentRefListBase& v) override {
        const auto& src = next<std::vector<ComponentRefBase*>>();
        // The copy's list has to reach the source's length first, so that at(i) has an element to
        // fill.
        v.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            v.at(i).setBase(map_.map(src[i]->getBase()));
    }
    void records(std::string_view, RecordListBase& v) override {
        const auto& rs = *next<std::shared_ptr<RecordSlot>>();
        v.resize(rs.items.size());
        for (std::size_t i = 0; i < rs.items.size(); ++i) {
            // A fresh Applier starts at slot 0 of this element, while the outer one has moved on
            // by a single slot for the whole list.
            Applier sub(rs.items[i], map_);
            v.describeAt(i, sub);
        }
    }
    void enumeration(std::string_view, int& v, std::initializer_list<const char*>) override {
        v = *next<int*>();
    }

  private:
    // Matches fields by position alone; the names are ignored. Source and copy must therefore
    // describe the same fields in the same order, and a describe() that chose its fields by the
    // instance's state would break this. A surplus field makes at() throw, and a slot of another
    // type makes std::get throw.
    template <class T> const T& next() { return std::get<T>(slots_.at(i_++)); }
    const std::vector<Slot>& slots_;
    const CopyMap& map_;
    std::size_t i_ = 0;
};

// First pass: builds the objects and components and fills the map, but leaves the described fields
// alone. The new objects stay staged on return; Runtime::instantiate passes the tree to
// activateTree after the fields are written.
GameObject& copyTree(Runtime& rt, GameObject& src, Transform* parent, CopyMap& map) {
    auto made = rt.newObject(src.name());
    GameObject& o = *made;
    // Set before the object joins the tree, so that refreshActive keeps it inactive and
    // attachComponent runs no onCreate while the fields still have their defaults.
    o.setStaged(true);
    if (parent)
        o.transform().setParent(parent, false);
    else
        rt.addRoot(o);
    o.setTag(src.tag());
    o.setActive(src.activeSelf());
    // The local placement is written after parenting, so it ends up equal to the source's whatever
    // the new parent is.
    o.transform().setLocalPosition(src.transform().localPosition());
    o.transform().setLocalRotation(src.transform().localRotation());
    o.transform().setLocalScale(src.transform().localScale());
    map.objects[&src] = &o;
    for (const auto& c : src.components()) {
        const ComponentClass* cls = rt.classes().find(std::type_index(typeid(*c)));
        if (!cls) continue; // unregistered helpers made by code are not copied
        auto copy = cls->create();
        copy->setEnabled(c->enabled());
        o.attachComponent(copy);
        map.components[c.get()] = copy.get();
    }
    for (Transform* child : src.transform().children())
        copyTree(rt, child->gameObject(), &o.transform(), map);
    return o;
}

// Second pass, run once the map is complete: a field may refer to an object or component that the
// first pass reached later than the field's owner.
void copyFields(GameObject& src, const CopyMap& map) {
    for (const auto& c : src.components()) {
        Component* dst = map.map(c.get());
        // map() returned the component itself, so copyTree skipped it and there is no copy to
        // write to.
        if (dst == c.get()) continue;
        Collector col;
        c->describe(col);
        Applier app(col.slots, map);
        dst->describe(app);
    }
    for (Transform* child : src.transform().children())
        copyFields(child->gameObject(), map);
}

} // namespace

// Without a parent the copy becomes a sibling of the original, or a root if the original is one.
// If a component in the original refers to the original's child, its copy refers to the copied
// child; a reference to an object elsewhere in the scene is shared by both.
GameObject& copyObject(Runtime& rt, GameObject& original, Transform* parent) {
    CopyMap map;
    GameObject& copy = copyTree(rt, original, parent ? parent : original.transform().parent(), map);
    copyFields(original, map);
    return copy;
}

} // namespace fw
