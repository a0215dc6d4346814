// A component's fields as JSON, as a scene file would hold them (reports and tests).
#include "engine/reflect/Fields.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"

namespace fw {

using nlohmann::json;

namespace {

json toJson(const Vec3& v) {
    return json::array({v.x, v.y, v.z});
}

// Collects what describe reports into one object keyed by field name. The references it gets are
// mutable, but the overloads only read them. A name reported twice keeps its last value, and
// methods registered by name are not written, since method() is not overridden here.
class JsonWriter final : public FieldVisitor {
  public:
    json out = json::object();
    void field(std::string_view n, bool& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, int& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, float& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, std::string& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, Vec2& v) override { out[std::string(n)] = json::array({v.x, v.y}); }
    void field(std::string_view n, Vec3& v) override { out[std::string(n)] = toJson(v); }
    void field(std::string_view n, Color& v) override {
        out[std::string(n)] = json::array({v.r, v.g, v.b, v.a});
    }
    void field(std::string_view n, ObjectRef& v) override {
        // Both branches are wrapped in json because ?: needs one common type. An empty reference
        // still gets its key, with null as the value.
        out[std::string(n)] = v ? json(v->path()) : json(nullptr);
    }
    // Written as the path of the component's object, so the output does not tell which component
    // on that object is meant.
    void field(std::string_view n, ComponentRefBase& v) override {
        Component* c = v.getBase();
        out[std::string(n)] = c ? json(c->gameObject().path()) : json(nullptr);
    }
    void field(std::string_view n, TemplateRef& v) override { out[std::string(n)] = v.name(); }
    void field(std::string_view n, AssetKind, AssetRef& v) override { out[std::string(n)] = v.name; }
    void field(std::string_view n, std::vector<int>& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, std::vector<float>& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, std::vector<std::string>& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, std::vector<Vec3>& v) override {
        json a = json::array();
        for (auto& x : v)
            a.push_back(toJson(x));
        out[std::string(n)] = a;
    }
    // Empty entries are kept as null so that positions match the list: a set reference followed by
    // an empty one gives a path, then null.
    void field(std::string_view n, std::vector<ObjectRef>& v) override {
        json a = json::array();
        for (auto& x : v)
            a.push_back(x ? json(x->path()) : json(nullptr));
        out[std::string(n)] = a;
    }
    void field(std::string_view n, std::vector<TemplateRef>& v) override {
        json a = json::array();
        for (auto& x : v)
            a.push_back(x.name());
        out[std::string(n)] = a;
    }
    void field(std::string_view n, AssetKind, std::vector<AssetRef>& v) override {
        json a = json::array();
        for (auto& x : v)
            a.push_back(x.name);
        out[std::string(n)] = a;
    }
    // The list hides its element type, so entries are reached by index through their common base.
    void field(std::string_view n, ComponentRefListBase& v) override {
        json a = json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Component* c = v.at(i).getBase();
            a.push_back(c ? json(c->gameObject().path()) : json(nullptr));
        }
        out[std::string(n)] = a;
    }
    void records(std::string_view n, RecordListBase& v) override {
        json a = json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            // A fresh writer per record keeps equal field names apart: two records with x of 1 and
            // 2 give [{"x":1},{"x":2}]. Records inside records recurse the same way.
            JsonWriter sub;
            v.describeAt(i, sub);
            a.push_back(sub.out);
        }
        out[std::string(n)] = a;
    }
    void enumeration(std::string_view n, int& v, std::initializer_list<const char*> names) override {
        // The range is tested before indexing. With three names, 1 gives the second name, while 3
        // or -1 is written as the plain number.
        out[std::string(n)] = v >= 0 && v < static_cast<int>(names.size()) ? json(names.begin()[v]) : json(v);
    }
};

} // namespace

// Takes a non-const component because describe hands out mutable references to its fields.
json describeComponent(Component& c) {
    JsonWriter w;
    c.describe(w);
    // Set after describe, so the class name replaces the value of a field that is itself called
    // "type".
    w.out["type"] = c.className();
    return w.out;
}

} // namespace fw
