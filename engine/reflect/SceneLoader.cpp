/*
 * Turns JSON object files into checked descriptions and then into live object trees, and also
 * copies live trees and writes components back to JSON. Reading takes two passes: checkObject
 * builds the ObjectDesc tree, then checkComponents loads the components into throwaway instances
 * and tests their reference paths against that finished tree. instantiateFile builds staged
 * objects, queues references as PendingRef entries, fills them in once the file's objects exist,
 * and only then activates. Copying follows the same order, objects first and fields second, with
 * CopyMap carrying old-to-new pointers between the two. The field work goes through a component's
 * describe method, which is handed a visitor that loads, collects, applies or writes.
 */
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <variant>

#include "engine/reflect/AssetStore.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/SceneFile.h"
#include "engine/scene/Runtime.h"

namespace fw {

using nlohmann::json;

namespace {

// ---- where an error happened ------------------------------------------------------------------

struct Where {
    std::string file;
    std::string object;     // hierarchy path inside the file
    std::string component;
    std::string field;

    // Builds the message from the outside in and leaves out the parts that are empty, for example
    // "a.json: object 'Rider/Wheel', component 'RigidBody', field 'mass': expected a number, got
    // true". Being noreturn, it lets the readers below fail in the middle of an expression and
    // need no return value afterwards.
    [[noreturn]] void fail(const std::string& what) const {
        std::string m = file;
        if (!object.empty()) m += ": object '" + object + "'";
        if (!component.empty()) m += ", component '" + component + "'";
        if (!field.empty()) m += ", field '" + field + "'";
        throw LoadError(m + ": " + what);
    }
};

// A top-level object has an empty parent path and gets no leading slash, so the result has the
// same form as the paths that Scope takes apart: "Rider", then "Rider/BackWheel".
std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// ---- value readers ----------------------------------------------------------------------------

float readFloat(const json& j, const Where& w) {
    // Whole numbers pass as well, since is_number covers JSON integers and floats: both 80 and
    // 80.5 are accepted for a float field.
    if (!j.is_number()) w.fail("expected a number, got " + j.dump());
    return j.get<float>();
}

int readInt(const json& j, const Where& w) {
    if (!j.is_number_integer()) {
        // A number written as 3.0 or 1e3 is a float to the JSON library although its value is
        // whole. Going through long long leaves 3.0 equal to itself and is accepted as 3, while
        // 3.5 becomes 3, no longer matches, and reaches the failure below.
        if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>())))
            return static_cast<int>(j.get<double>());
        w.fail("expected an integer, got " + j.dump());
    }
    // Read into a wider type first, so that 3000000000 is seen as too large for an int and refused
    // instead of being narrowed to some other number.
    long long v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) w.fail("integer out of range: " + j.dump());
    return static_cast<int>(v);
}

std::string readString(const json& j, const Where& w) {
    if (!j.is_string()) w.fail("expected a string, got " + j.dump());
    return j.get<std::string>();
}

// Reads a list of exactly N numbers, with one exception: four-number values may leave out the last
// one. The text in what only serves the error message.
template <int N> std::array<float, N> readFloats(const json& j, const Where& w, const char* what) {
    std::array<float, N> out{};
    if (!j.is_array() || (j.size() != N && !(N == 4 && j.size() == 3)))
        w.fail(std::string("expected ") + what + ", got " + j.dump());
    // The entries are set to 1 before reading so that a colour given as three numbers is opaque:
    // [0.2, 0.4, 0.6] gives 0.2, 0.4, 0.6, 1. For the other sizes the list has N entries and each
    // 1 is overwritten.
    out.fill(1.0f);
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = readFloat(j[i], w);
    return out;
}

Vec2 readVec2(const json& j, const Where& w) {
    auto a = readFloats<2>(j, w, "[x, y]");
    return {a[0], a[1]};
}
Vec3 readVec3(const json& j, const Where& w) {
    auto a = readFloats<3>(j, w, "[x, y, z]");
    return {a[0], a[1], a[2]};
}
// Accepts either text or a list of numbers. Text that does not fit the "#" forms ends in the
// failure inside the first branch and never reaches the list reading.
Color readColor(const json& j, const Where& w) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Takes two hexadecimal digits starting at position i and scales 0 to 255 down to 0 to
            // 1. "#ff8000" gives 255/255 = 1 for red, 128/255 or about 0.502 for green and 0 for
            // blue.
            auto hex = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            try {
                // The nine-character form carries alpha in its last pair; the seven-character form
                // gets alpha 1. When stoi throws, as it does for "zz", the empty handler drops
                // through to the failure below, so the caller gets a LoadError that names the
                // field.
                return Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            } catch (const std::exception&) {
            }
        }
        w.fail("expected a colour \"#rrggbb\" or [r, g, b, a], got " + j.dump());
    }
    auto a = readFloats<4>(j, w, "a colour [r, g, b, a]");
    return {a[0], a[1], a[2], a[3]};
}

// Hands back the same value it was given, so callers can bind a reference to the list without
// copying it. That reference lives only as long as the JSON passed in.
const json& arrayOf(const json& j, const Where& w) {
    if (!j.is_array()) w.fail("expected a list, got " + j.dump());
    return j;
}

// ---- the scope that paths are resolved in -----------------------------------------------------

/// Resolves "Top/Child/..." paths, either in descriptions (checking) or in live objects.
struct Scope {
    // Only the pointer for the mode in use is set: findDesc needs descs and object needs objects,
    // and neither tests its pointer for null.
    const std::vector<ObjectDesc>* descs = nullptr;
    const std::vector<GameObject*>* objects = nullptr;

    static std::string nameOf(const ObjectDesc& d) { return d.json.value("name", std::string()); }

    // Walks the path one name at a time. For "Rider/BackWheel" it finds "Rider" among the top
    // entries, moves to that entry's children with "BackWheel" left over, and returns the match
    // because no slash remains. Where siblings share a name the first one is taken, and the search
    // does not go back to try the second if the rest of the path fails.
    const ObjectDesc* findDesc(std::string_view path) const {
        const std::vector<ObjectDesc>* level = descs;
        while (true) {
            std::size_t slash = path.find('/');
            std::string_view part = path.substr(0, slash);
            const ObjectDesc* next = nullptr;
            for (const auto& d : *level)
                if (nameOf(d) == part) {
                    next = &d;
                    break;
                }
            if (!next) return nullptr;
            if (slash == std::string_view::npos) return next;
            level = &next->children;
            path = path.substr(slash + 1);
        }
    }

    // The live counterpart of findDesc. Only the first name is matched here, against the top
    // objects; what follows the slash is left to findChild. As above, the first top object with
    // the name decides the result, even if findChild then finds nothing.
    GameObject* object(std::string_view path) const {
        std::size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* o : *objects)
            if (o->name() == first)
                return slash == std::string_view::npos ? o : o->findChild(path.substr(slash + 1));
        return nullptr;
    }
};

// A reference waiting for its target. One of the two pointers is set and tells which kind of field
// is to be filled. It points straight into a component's member or list element, so the component
// must stay alive and the list must not change size until the reference has been resolved.
struct PendingRef {
    ObjectRef* object = nullptr;
    ComponentRefBase* component = nullptr;
    std::string path;
    Where where;
};

// ---- the loading visitor ---------------------------------------------------------------------

/// Reads one component's (or record's) fields from JSON. In checking mode it fills a scratch
/// component and resolves paths against the descriptions; otherwise it queues references.
class LoadVisitor final : public FieldVisitor {
public:
    // The JSON, the asset store, the class registry and the pending list are held by reference and
    // must outlive the visitor; only the location is copied. A visitor serves one JSON object,
    // since seen_ gathers the names asked for in it.
    LoadVisitor(const json& j, Where where, AssetStore& assets, const ClassRegistry& classes,
                std::vector<PendingRef>& pending)
        : j_(j), where_(std::move(where)), assets_(assets), classes_(classes), pending_(pending) {}

    // To be called after describe. By then seen_ holds the names the component asked for, so a key
    // left over is a misspelling or a field the class does not have. "type" is let through because
    // the callers read it to choose the class.
    void finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            if (it.key() == "type" || seen_.count(it.key())) continue;
            Where w = where_;
            w.field = it.key();
            w.fail("unknown field");
        }
    }

    void field(std::string_view n, bool& v) override {
        if (auto* j = take(n)) {
            if (!j->is_boolean()) at(n).fail("expected true or false, got " + j->dump());
            v = j->get<bool>();
        }
    }
    void field(std::string_view n, int& v) override {
        // A field missing from the JSON is not touched, here as in the other overloads, so it
        // keeps the value the member was initialised with.
        if (auto* j = take(n)) v = readInt(*j, at(n));
    }
    void field(std::string_view n, float& v) override {
        if (auto* j = take(n)) v = readFloat(*j, at(n));
    }
    void field(std::string_view n, std::string& v) override {
        if (auto* j = take(n)) v = readString(*j, at(n));
    }
    void field(std::string_view n, Vec2& v) override {
        if (auto* j = take(n)) v = readVec2(*j, at(n));
    }
    void field(std::string_view n, Vec3& v) override {
        if (auto* j = take(n)) v = readVec3(*j, at(n));
    }
    void field(std::string_view n, Color& v) override {
        if (auto* j = take(n)) v = readColor(*j, at(n));
    }
    void field(std::string_view n, ObjectRef& v) override {
        if (auto* j = take(n)) objectRef(*j, at(n), &v, nullptr);
    }
    void field(std::string_view n, ComponentRefBase& v) override {
        if (auto* j = take(n)) objectRef(*j, at(n), nullptr, &v);
    }
    void field(std::string_view n, TemplateRef& v) override {
        if (auto* j = take(n)) v = templ(*j, at(n));
    }
    void field(std::string_view n, AssetKind kind, AssetRef& v) override {
        if (auto* j = take(n)) v = asset(*j, kind, at(n));
    }
    void field(std::string_view n, std::vector<int>& v) override { list(n, v, readInt); }
    void field(std::string_view n, std::vector<float>& v) override { list(n, v, readFloat); }
    void field(std::string_view n, std::vector<std::string>& v) override { list(n, v, readString); }
    void field(std::string_view n, std::vector<Vec3>& v) override { list(n, v, readVec3); }
    void field(std::string_view n, std::vector<ObjectRef>& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            // The vector gets its final size before addresses of its elements are queued. Growing
            // it inside the loop could move the elements and leave earlier PendingRef entries
            // pointing at freed memory. A null entry stays an empty reference at its own index, so
            // later entries do not shift.
            v.assign(a.size(), ObjectRef());
            for (std::size_t i = 0; i < a.size(); ++i) objectRef(a[i], at(n, i), &v[i], nullptr);
        }
    }
    void field(std::string_view n, std::vector<TemplateRef>& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.clear();
            for (std::size_t i = 0; i < a.size(); ++i) v.push_back(templ(a[i], at(n, i)));
        }
    }
    void field(std::string_view n, AssetKind kind, std::vector<AssetRef>& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.clear();
            for (std::size_t i = 0; i < a.size(); ++i) v.push_back(asset(a[i], kind, at(n, i)));
        }
    }
    void field(std::string_view n, ComponentRefListBase& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            // Sized before the loop for the same reason as the object list: the queued pointers
            // lead to the elements themselves.
            v.resize(a.size());
            for (std::size_t i = 0; i < a.size(); ++i) objectRef(a[i], at(n, i), nullptr, &v.at(i));
        }
    }
    // Each record is read by a visitor of its own, because its keys must be tracked apart from
    // those of the component around it. The shared pending list lets references inside records be
    // resolved together with the others.
    void records(std::string_view n, RecordListBase& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.resize(a.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                Where w = at(n, i);
                if (!a[i].is_object()) w.fail("expected a record {...}, got " + a[i].dump());
                LoadVisitor sub(a[i], w, assets_, classes_, pending_);
                // The nested visitor has to be given the checking mode as well, or paths inside
                // records would go unchecked when the file is read.
                sub.checkScope = checkScope;
                // Puts the record's position in front of its field names, so that an error in the
                // third entry of "wheels" is reported as "wheels[2].radius". Records inside
                // records extend the prefix further.
                sub.prefix_ = w.field + ".";
                v.describeAt(i, sub);
                sub.finish();
            }
        }
    }
    // A value may be given by number or by name, and both end up as a position in names. With the
    // names Off, On, Auto, the text "Auto" is compared at 0, 1 and 2 and stores 2; the number 2
    // stores the same, while 3 and -1 are refused.
    void enumeration(std::string_view n, int& v, std::initializer_list<const char*> names) override {
        if (auto* j = take(n)) {
            if (j->is_number_integer()) {
                int i = readInt(*j, at(n));
                if (i < 0 || i >= static_cast<int>(names.size())) at(n).fail("no such value: " + j->dump());
                v = i;
                return;
            }
            std::string s = readString(*j, at(n));
            int i = 0;
            for (const char* name : names) {
                if (s == name) {
                    v = i;
                    return;
                }
                ++i;
            }
            std::string all;
            // Lists the accepted names in the message, so the author of the file can correct the
            // entry without looking up the class.
            for (const char* name : names) all += std::string(all.empty() ? "" : ", ") + name;
            at(n).fail("unknown value \"" + s + "\" (one of: " + all + ")");
        }
    }

    const Scope* checkScope = nullptr; // set when checking: paths are resolved at once

private:
    // The name is noted even when the JSON lacks it, which is harmless because finish only looks
    // at keys that are present. Returns null for a missing field, and the overloads take that as
    // "leave the member alone".
    const json* take(std::string_view n) {
        seen_.insert(std::string(n));
        auto it = j_.find(std::string(n));
        return it == j_.end() ? nullptr : &*it;
    }
    Where at(std::string_view n) const {
        Where w = where_;
        w.field = prefix_ + std::string(n);
        return w;
    }
    Where at(std::string_view n, std::size_t i) const {
        Where w = at(n);
        w.field += "[" + std::to_string(i) + "]";
        return w;
    }
    // Replaces the member's initial contents instead of adding to them: an empty list in the file
    // empties the vector, while a missing key leaves the initial entries in place. The reader is
    // called with the indexed location, so an error names the exact element.
    template <class T, class R> void list(std::string_view n, std::vector<T>& v, R read) {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.clear();
            for (std::size_t i = 0; i < a.size(); ++i) v.push_back(read(a[i], at(n, i)));
        }
    }
    // Exactly one of o and c is given by the callers. Null and "" both mean no reference, and the
    // field is then left as it is. When checking, the path must lead to a described object that
    // has a fitting component; the entry is queued in either mode, and checkComponents simply
    // drops its list.
    void objectRef(const json& j, const Where& w, ObjectRef* o, ComponentRefBase* c) {
        if (j.is_null()) return;
        std::string path = readString(j, w);
        if (path.empty()) return;
        if (checkScope) {
            const ObjectDesc* target = checkScope->findDesc(path);
            if (!target) w.fail("no object at path '" + path + "'");
            if (c && !hasComponent(*target, *c))
                w.fail("object '" + path + "' has no " + readableTypeName(c->type()));
        }
        pending_.push_back(PendingRef{o, c, path, w});
    }
    // A description holds only class names, while accepts wants a component, so an instance of
    // each listed class is made for the test and dropped again. Entries with a bad or unknown type
    // are passed over here, since the target may not have been checked yet; checkComponents
    // reports them when it reaches that object.
    bool hasComponent(const ObjectDesc& d, const ComponentRefBase& ref) const {
        if (!d.json.contains("components")) return false;
        for (const auto& cj : d.json["components"]) {
            const ComponentClass* cls = cj.contains("type") && cj["type"].is_string()
                                            ? classes_.find(cj["type"].get<std::string>())
                                            : nullptr;
            if (cls && ref.accepts(*cls->create())) return true;
        }
        return false;
    }
    TemplateRef templ(const json& j, const Where& w) {
        if (j.is_null()) return {};
        std::string name = readString(j, w);
        if (name.empty()) return {};
        // Getting a template may mean reading another file, whose error then names only that file.
        // Wrapping it adds which field asked for the template, so the message shows the chain from
        // this file down to the cause.
        try {
            return TemplateRef(name, assets_.templ(name, classes_));
        } catch (const LoadError& e) {
            w.fail(std::string("template '") + name + "': " + e.what());
        }
    }
    AssetRef asset(const json& j, AssetKind kind, const Where& w) {
        if (j.is_null()) return {};
        std::string name = readString(j, w);
        // An empty name means no asset and skips the lookup. Any other name must exist for the
        // given kind, so a misspelled asset stops the load with the field's name.
        if (!name.empty() && !assets_.assetExists(kind, name))
            w.fail(std::string("no ") + assetKindName(kind) + " named '" + name + "'");
        return AssetRef{name};
    }

    const json& j_;
    Where where_;
    AssetStore& assets_;
    const ClassRegistry& classes_;
    std::vector<PendingRef>& pending_;
    std::set<std::string, std::less<>> seen_;
    std::string prefix_;
};

// ---- reading and checking a file --------------------------------------------------------------

const std::set<std::string> kObjectKeys = {"name", "tag", "active", "transform", "components", "children", "template"};

// Writes only the parts that are present, so the caller's starting values remain for the others.
// applyTransform relies on this to keep a template's scale when an instance gives only a position.
void readTransform(const json& t, const Where& w, Vec3* pos, Vec3* rot, Vec3* scale) {
    if (!t.is_object()) w.fail("\"transform\" must be an object");
    for (auto it = t.begin(); it != t.end(); ++it) {
        Where fw = w;
        fw.field = "transform." + it.key();
        if (it.key() == "position") *pos = readVec3(*it, fw);
        else if (it.key() == "rotation") *rot = readVec3(*it, fw);
        else if (it.key() == "scale") *scale = readVec3(*it, fw);
        else fw.fail("unknown field");
    }
}

// First pass over one entry: checks its shape and fills out with a description that later steps
// can read without testing types again. Component fields are not looked at here, because their
// paths may name objects further down the file that have no description yet.
void checkObject(const json& j, const std::string& parentPath, const std::string& file, const ClassRegistry& classes,
                 AssetStore& assets, ObjectDesc& out) {
    // Until the entry's own name is known, errors are reported against its parent, or "(top)" for
    // a top-level entry.
    Where w{file, parentPath.empty() ? "(top)" : parentPath, "", ""};
    if (!j.is_object()) w.fail("an object entry must be a JSON object");
    // The children live in out.children; copying their JSON here as well would copy every
    // subtree once per level above it.
    out.json = json::object();
    // The empty list also serves as a marker: build looks for the "children" key before it goes
    // through the child descriptions.
    for (auto it = j.begin(); it != j.end(); ++it)
        out.json[it.key()] = it.key() == "children" ? json::array() : *it;
    if (j.contains("template")) {
        std::string tname = readString(j["template"], Where{file, parentPath, "", "template"});
        std::shared_ptr<const TemplateData> t;
        try {
            t = assets.templ(tname, classes);
        } catch (const LoadError& e) {
            w.fail(std::string("template '") + tname + "': " + e.what());
        }
        // A template file holds one top object, and that object stands for the whole template
        // here.
        const ObjectDesc& root = t->objects.at(0);
        // An instance without a name takes the name of the template's top object, or the
        // template's own name if that has none.
        if (!j.contains("name")) out.json["name"] = root.json.value("name", tname);
        // The components and children are copied in so that reference paths can be checked through
        // the instance: findDesc walks into its children and hasComponent sees its classes. They
        // are not built from this copy; build makes the instance from the template itself.
        if (root.json.contains("components")) out.json["components"] = root.json["components"];
        out.children = root.children;
    }
    // Tests the filled-in copy, not the entry as written, so a template instance that left out its
    // name passes. Scope, checkComponents and build all rely on a non-empty text being there.
    if (!out.json.contains("name") || !out.json["name"].is_string() || out.json["name"].get<std::string>().empty())
        w.fail("every object needs a \"name\"");
    std::string path = joinPath(parentPath, out.json["name"].get<std::string>());
    w.object = path;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            Where fw = w;
            fw.field = it.key();
            fw.fail("unknown field");
        }
    // Looks at the original entry on purpose: out.json may already hold components taken from the
    // template, which would make a correct instance fail.
    if (j.contains("template") && (j.contains("components") || j.contains("children")))
        w.fail("a template instance takes only name, tag, active and transform");
    if (j.contains("tag")) readString(j["tag"], Where{file, path, "", "tag"});
    if (j.contains("active") && !j["active"].is_boolean()) Where{file, path, "", "active"}.fail("expected true or false");
    if (j.contains("transform")) {
        // The values are thrown away. The call is made for its errors, so that a bad transform is
        // found on reading and not when the object is built.
        Vec3 a, b, c;
        readTransform(j["transform"], w, &a, &b, &c);
    }
    if (j.contains("components") && !j["components"].is_array()) w.fail("\"components\" must be a list");
    if (j.contains("children")) {
        if (!j["children"].is_array()) w.fail("\"children\" must be a list");
        for (const auto& c : j["children"]) {
            ObjectDesc d;
            checkObject(c, path, file, classes, assets, d);
            out.children.push_back(std::move(d));
        }
    }
}

// Second pass, run when the descriptions of the whole file are complete. It loads each component
// into a scratch instance with the same visitor that build uses, so a field accepted here is read
// in the same way later.
void checkComponents(const ObjectDesc& d, const std::string& parentPath, const std::string& file,
                     const ClassRegistry& classes, AssetStore& assets, const Scope& scope) {
    std::string path = joinPath(parentPath, d.json["name"].get<std::string>());
    // Returning here also skips the children, which were copied from the template. Their paths
    // start at the template's own top object and would not resolve in this file's scope.
    if (d.json.contains("template")) return; // checked in its own file
    if (d.json.contains("components")) {
        for (const auto& cj : d.json["components"]) {
            Where w{file, path, "", ""};
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                w.fail("every component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            w.component = type;
            const ComponentClass* cls = classes.find(type);
            if (!cls) w.fail("unknown component '" + type + "'");
            auto scratch = cls->create();
            // Collects the references only because the visitor needs a list to write to. They
            // point into scratch and are dropped with it at the end of this round.
            std::vector<PendingRef> pending;
            LoadVisitor v(cj, w, assets, classes, pending);
            // Must be set before describe runs, since paths are tested at the moment each field is
            // visited.
            v.checkScope = &scope;
            scratch->describe(v);
            v.finish();
        }
    }
    for (const auto& c : d.children) checkComponents(c, path, file, classes, assets, scope);
}

// ---- building live objects -------------------------------------------------------------------

void applyTransform(GameObject& o, const json& j, const Where& w) {
    // Starts from the object's present values, so on a template instance the parts left out of the
    // file keep what the template gave them.
    if (!j.contains("transform")) return;
    Vec3 pos = o.transform().localPosition();
    Vec3 rot = o.transform().localEulerAngles();
    Vec3 scale = o.transform().localScale();
    bool hadRot = j["transform"].contains("rotation");
    readTransform(j["transform"], w, &pos, &rot, &scale);
    o.transform().setLocalPosition(pos);
    // The rotation is written only if the file gives one. Otherwise the stored rotation would be
    // turned into Euler angles and back for nothing, which can alter it slightly.
    if (hadRot) o.transform().setLocalEulerAngles(rot);
    o.transform().setLocalScale(scale);
}

// Makes one object and its subtree, staged, and adds its unresolved references to pending. Nothing
// is resolved here because a path may name an object that is built later.
GameObject* build(Runtime& rt, const ObjectDesc& d, Transform* parent, const std::string& parentPath,
                  const std::string& file, std::vector<PendingRef>& pending) {
    const json& j = d.json;
    const std::string name = j["name"].get<std::string>();
    const std::string path = joinPath(parentPath, name);
    Where w{file, path, "", ""};
    GameObject* o = nullptr;
    if (j.contains("template")) {
        auto t = rt.assets().templ(j["template"].get<std::string>(), rt.classes());
        // The nested call resolves the template's own references before it returns, while the top
        // object still bears the name the template's paths begin with. Renaming it first would
        // make a path such as "Coin/Glow" fail for an instance called "Coin 1". Activation is held
        // back, as the instance still has to receive its overrides.
        o = instantiateFile(rt, *t, parent, false).at(0);
        o->setName(name);
    } else {
        auto made = rt.newObject(name);
        o = made.get();
        // Staged before it joins the hierarchy or gets components, so that it does not go live
        // half-built; activateTree ends this state.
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
                // The object takes the component before its fields are read, because the
                // references queued by describe point into it and are filled in only after the
                // whole file is built.
                o->attachComponent(c);
                // No checkScope is set, so paths are queued without being looked up.
                LoadVisitor v(cj, cw, rt.assets(), rt.classes(), pending);
                c->describe(v);
                v.finish();
            }
    }
    // From here on the settings apply to both kinds of entry. For a template instance they
    // override what the template set, so they have to come after it has been made.
    if (j.contains("tag")) o->setTag(j["tag"].get<std::string>());
    if (j.contains("active")) o->setActive(j["active"].get<bool>());
    applyTransform(*o, j, w);
    // A template instance already got its children from the nested call; going through the copied
    // descriptions as well would make them twice.
    if (!j.contains("template") && j.contains("children")) {
        std::size_t i = 0;
        for (const auto& c : d.children) {
            build(rt, c, &o->transform(), path, file, pending);
            ++i;
        }
    }
    return o;
}

void setStagedTree(GameObject& o, bool staged) {
    o.setStaged(staged);
    for (Transform* c : o.transform().children()) setStagedTree(c->gameObject(), staged);
}

// ---- copying live objects ---------------------------------------------------------------------

struct RecordSlot;
using Slot = std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Color*, ObjectRef*, ComponentRefBase*,
                          TemplateRef*, AssetRef*, std::vector<int>*, std::vector<float>*, std::vector<std::string>*,
                          std::vector<Vec3>*, std::vector<ObjectRef>*, std::vector<TemplateRef>*,
                          std::vector<AssetRef>*, std::vector<ComponentRefBase*>, std::shared_ptr<RecordSlot>>;
// The slots of a list of records: items[i] holds the slots of record i in the order its describe
// names them, and a record may itself contain such lists.
struct RecordSlot {
    std::vector<std::vector<Slot>> items;
};

/// Records where each field of the source lives, in description order.
class Collector final : public FieldVisitor {
public:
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
    // The list object is only a wrapper, made by refs for the length of one call, so its address
    // cannot be kept. Pointers to the references themselves are gathered instead.
    void field(std::string_view, ComponentRefListBase& v) override {
        std::vector<ComponentRefBase*> refs;
        for (std::size_t i = 0; i < v.size(); ++i) refs.push_back(&v.at(i));
        slots.emplace_back(std::move(refs));
    }
    // Each record gets its own Collector, which keeps the slots grouped per record. Applier then
    // learns from the number of groups how long the copy's list must be.
    void records(std::string_view, RecordListBase& v) override {
        auto rs = std::make_shared<RecordSlot>();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Collector sub;
            v.describeAt(i, sub);
            rs->items.push_back(std::move(sub.slots));
        }
        slots.emplace_back(std::move(rs));
    }
    void enumeration(std::string_view, int& v, std::initializer_list<const char*>) override { slots.emplace_back(&v); }
};

// Links the originals inside the copied tree to their copies. Anything not found is returned
// unchanged, null included: a reference from Rider to its own wheel leads to the new wheel, while
// one to a Ground object outside the tree still leads to the same Ground.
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
    // Slots are consumed strictly in order, with no names to match them by. The describe of the
    // source and of the copy must therefore name the same fields in the same order, so describe
    // must not choose its fields by values that may differ between the two.
    Applier(const std::vector<Slot>& slots, const CopyMap& map) : slots_(slots), map_(map) {}
    void field(std::string_view, bool& v) override { v = *next<bool*>(); }
    void field(std::string_view, int& v) override { v = *next<int*>(); }
    void field(std::string_view, float& v) override { v = *next<float*>(); }
    void field(std::string_view, std::string& v) override { v = *next<std::string*>(); }
    void field(std::string_view, Vec2& v) override { v = *next<Vec2*>(); }
    void field(std::string_view, Vec3& v) override { v = *next<Vec3*>(); }
    void field(std::string_view, Color& v) override { v = *next<Color*>(); }
    void field(std::string_view, ObjectRef& v) override { v = ObjectRef(map_.map(next<ObjectRef*>()->get())); }
    void field(std::string_view, ComponentRefBase& v) override { v.setBase(map_.map(next<ComponentRefBase*>()->getBase())); }
    void field(std::string_view, TemplateRef& v) override { v = *next<TemplateRef*>(); }
    void field(std::string_view, AssetKind, AssetRef& v) override { v = *next<AssetRef*>(); }
    void field(std::string_view, std::vector<int>& v) override { v = *next<std::vector<int>*>(); }
    void field(std::string_view, std::vector<float>& v) override { v = *next<std::vector<float>*>(); }
    void field(std::string_view, std::vector<std::string>& v) override { v = *next<std::vector<std::string>*>(); }
    void field(std::string_view, std::vector<Vec3>& v) override { v = *next<std::vector<Vec3>*>(); }
    void field(std::string_view, std::vector<ObjectRef>& v) override {
        const auto& src = *next<std::vector<ObjectRef>*>();
        // Rebuilt entry by entry, since assigning the vector as a whole would leave the copy
        // pointing at objects of the original tree.
        v.clear();
        for (const auto& r : src) v.emplace_back(map_.map(r.get()));
    }
    void field(std::string_view, std::vector<TemplateRef>& v) override { v = *next<std::vector<TemplateRef>*>(); }
    void field(std::string_view, AssetKind, std::vector<AssetRef>& v) override { v = *next<std::vector<AssetRef>*>(); }
    void field(std::string_view, ComponentRefListBase& v) override {
        const auto& src = next<std::vector<ComponentRefBase*>>();
        v.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i) v.at(i).setBase(map_.map(src[i]->getBase()));
    }
    void records(std::string_view, RecordListBase& v) override {
        const auto& rs = *next<std::shared_ptr<RecordSlot>>();
        // The copy's list is brought to the source's length first, because describeAt needs an
        // existing record to write into. Each record then has an Applier of its own that starts at
        // slot 0.
        v.resize(rs.items.size());
        for (std::size_t i = 0; i < rs.items.size(); ++i) {
            Applier sub(rs.items[i], map_);
            v.describeAt(i, sub);
        }
    }
    void enumeration(std::string_view, int& v, std::initializer_list<const char*>) override { v = *next<int*>(); }

private:
    // Takes the next slot and moves on. A mismatch between the two descriptions shows up as an
    // exception: at throws when the slots run out, and get throws when the slot holds another
    // type.
    template <class T> const T& next() { return std::get<T>(slots_.at(i_++)); }
    const std::vector<Slot>& slots_;
    const CopyMap& map_;
    std::size_t i_ = 0;
};

// First half of copying: creates the objects and their components and notes each pair in the map,
// but leaves the described fields alone. A field may refer to an object further along in the tree,
// whose copy does not exist yet.
GameObject& copyTree(Runtime& rt, GameObject& src, Transform* parent, CopyMap& map) {
    auto made = rt.newObject(src.name());
    GameObject& o = *made;
    o.setStaged(true);
    if (parent)
        o.transform().setParent(parent, false);
    else
        rt.addRoot(o);
    o.setTag(src.tag());
    o.setActive(src.activeSelf());
    o.transform().setLocalPosition(src.transform().localPosition());
    o.transform().setLocalRotation(src.transform().localRotation());
    o.transform().setLocalScale(src.transform().localScale());
    map.objects[&src] = &o;
    for (const auto& c : src.components()) {
        // Looks the class up by the component's actual type, not by the base type it is held as,
        // so that create makes the same class again.
        const ComponentClass* cls = rt.classes().find(std::type_index(typeid(*c)));
        if (!cls) continue; // unregistered helpers made by code are not copied
        auto copy = cls->create();
        copy->setEnabled(c->enabled());
        o.attachComponent(copy);
        map.components[c.get()] = copy.get();
    }
    for (Transform* child : src.transform().children()) copyTree(rt, child->gameObject(), &o.transform(), map);
    return o;
}

// Second half of copying, run when the map is complete. It walks the original tree and finds each
// copy through the map.
void copyFields(GameObject& src, const CopyMap& map) {
    for (const auto& c : src.components()) {
        Component* dst = map.map(c.get());
        // The map gives a component back unchanged if it was not copied, which happens for classes
        // the registry does not know. Going on would apply the original's fields to itself.
        if (dst == c.get()) continue;
        Collector col;
        c->describe(col);
        Applier app(col.slots, map);
        dst->describe(app);
    }
    for (Transform* child : src.transform().children()) copyFields(child->gameObject(), map);
}

// ---- describing to JSON -----------------------------------------------------------------------

json toJson(const Vec3& v) { return json::array({v.x, v.y, v.z}); }

// Writes fields in the forms LoadVisitor reads: vectors as lists, references as paths, and null
// where a reference is empty.
class JsonWriter final : public FieldVisitor {
public:
    json out = json::object();
    void field(std::string_view n, bool& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, int& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, float& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, std::string& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, Vec2& v) override { out[std::string(n)] = json::array({v.x, v.y}); }
    void field(std::string_view n, Vec3& v) override { out[std::string(n)] = toJson(v); }
    void field(std::string_view n, Color& v) override { out[std::string(n)] = json::array({v.r, v.g, v.b, v.a}); }
    void field(std::string_view n, ObjectRef& v) override { out[std::string(n)] = v ? json(v->path()) : json(nullptr); }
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
        for (auto& x : v) a.push_back(toJson(x));
        out[std::string(n)] = a;
    }
    void field(std::string_view n, std::vector<ObjectRef>& v) override {
        json a = json::array();
        for (auto& x : v) a.push_back(x ? json(x->path()) : json(nullptr));
        out[std::string(n)] = a;
    }
    void field(std::string_view n, std::vector<TemplateRef>& v) override {
        json a = json::array();
        for (auto& x : v) a.push_back(x.name());
        out[std::string(n)] = a;
    }
    void field(std::string_view n, AssetKind, std::vector<AssetRef>& v) override {
        json a = json::array();
        for (auto& x : v) a.push_back(x.name);
        out[std::string(n)] = a;
    }
    void field(std::string_view n, ComponentRefListBase& v) override {
        json a = json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            Component* c = v.at(i).getBase();
            a.push_back(c ? json(c->gameObject().path()) : json(nullptr));
        }
        out[std::string(n)] = a;
    }
    // A fresh writer for each record keeps its keys in an object of their own instead of mixing
    // them with the component's.
    void records(std::string_view n, RecordListBase& v) override {
        json a = json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            JsonWriter sub;
            v.describeAt(i, sub);
            a.push_back(sub.out);
        }
        out[std::string(n)] = a;
    }
    void enumeration(std::string_view n, int& v, std::initializer_list<const char*> names) override {
        // Writes the name where there is one and the bare number otherwise, so a value outside the
        // list still shows up. With the names Off and On, 1 is written as "On" and 5 as 5.
        out[std::string(n)] = v >= 0 && v < static_cast<int>(names.size()) ? json(names.begin()[v]) : json(v);
    }
};

} // namespace

// ---- public entry points ---------------------------------------------------------------------

void readObjectFile(const std::filesystem::path& path, FileData& out, const ClassRegistry& classes, AssetStore& assets) {
    // Set before anything can fail, because the messages and later instantiateFile take the file's
    // name from here. Entries are added to out.objects as they are read, so after an error out may
    // be partly filled.
    out.file = path.string();
    Where w{out.file, "", "", ""};
    std::ifstream in(path, std::ios::binary);
    if (!in) w.fail("cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    json j;
    try {
        j = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        w.fail(std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        w.fail("expected an object with a list \"objects\"");
    // At the top level only "objects" and a free "comment" are allowed; another key is reported by
    // name instead of being ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            Where fw = w;
            fw.field = it.key();
            fw.fail("unknown field");
        }
    for (const auto& o : j["objects"]) {
        ObjectDesc d;
        checkObject(o, "", out.file, classes, assets, d);
        out.objects.push_back(std::move(d));
    }
    // The scope is made after the loop above, so a component in the first object may refer to the
    // last one.
    Scope scope;
    scope.descs = &out.objects;
    for (const auto& d : out.objects) checkComponents(d, "", out.file, classes, assets, scope);
}

std::vector<GameObject*> instantiateFile(Runtime& rt, const FileData& data, Transform* parent, bool activate) {
    std::vector<PendingRef> pending;
    std::vector<GameObject*> tops;
    for (const auto& d : data.objects) tops.push_back(build(rt, d, parent, "", data.file, pending));
    Scope scope;
    scope.objects = &tops;
    // Runs when the whole file is built, so the order of objects in it does not matter to
    // references. The paths start at the objects made by this call, not at parent or at the roots
    // of the scene.
    for (auto& p : pending) {
        GameObject* target = scope.object(p.path);
        if (!target) p.where.fail("no object at path '" + p.path + "'");
        if (p.object) *p.object = ObjectRef(target);
        if (p.component) {
            Component* found = nullptr;
            // If the target has several components that fit, the first in its component order is
            // taken.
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
    // Activation comes last, so that no object of this file goes live while its references are
    // still empty. Nested template calls pass false and leave this step to the outermost caller.
    if (activate)
        for (GameObject* t : tops) activateTree(*t);
    return tops;
}

void activateTree(GameObject& top) {
    // Staging is lifted from the whole tree before the refresh, so no child is still marked as
    // staged when refreshActive runs on the top object.
    setStagedTree(top, false);
    top.refreshActive();
}

GameObject& copyObject(Runtime& rt, GameObject& original, Transform* parent) {
    CopyMap map;
    // Without a parent the copy is placed beside the original, under the same parent, or among the
    // roots if the original has none. The copy stays staged until activateTree is called on it.
    GameObject& copy = copyTree(rt, original, parent ? parent : original.transform().parent(), map);
    copyFields(original, map);
    return copy;
}

json describeComponent(Component& c) {
    JsonWriter w;
    c.describe(w);
    // Written after the fields, so the class name stands under "type" even if the component
    // describes a field of that name.
    w.out["type"] = c.className();
    return w.out;
}

} // namespace fw
