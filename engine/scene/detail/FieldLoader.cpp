/*
 * Turns the JSON of scene objects into component fields and reports bad data with its place.
 * loadFields hands a LoadVisitor to the component's describe, which calls back for its fields; the
 * visitor looks up the key, notes the name as seen and converts the value with a read function,
 * and finish then rejects keys nobody asked for. References to objects are not set here but queued
 * as PendingRef entries that point into the component. With a DescScope given, their paths are
 * also tested against the object descriptions straight away. Complaints go through Where::fail,
 * which throws LoadError.
 */
#include "engine/scene/detail/FieldLoader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "engine/scene/Component.h"

namespace fw {

using nlohmann::json;

// Builds the message from the outside in and skips empty parts, for example: level.json: object
// 'Door', component 'Lock', field 'speed': unknown field. It throws in every case, so callers can
// treat a failed check as the end of the function.
void Where::fail(const std::string& what) const {
    std::string m = file;
    if (!object.empty()) m += ": object '" + object + "'";
    if (!component.empty()) m += ", component '" + component + "'";
    if (!field.empty()) m += ", field '" + field + "'";
    throw LoadError(m + ": " + what);
}

namespace {

// ---- value readers ----------------------------------------------------------------------------

float readFloat(const json& j, const Where& w) {
    if (!j.is_number()) w.fail("expected a number, got " + jsonSnippet(j));
    // Read as a double first so that an oversized number is seen before narrowing; the negated
    // test also catches NaN, which fails every ordered comparison.
    const double d = j.get<double>();
    // Past the float's range the value would become infinity, and positions NaN soon after.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        w.fail("number out of range for a float: " + jsonSnippet(j));
    return static_cast<float>(d);
}

int readInt(const json& j, const Where& w) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min(),
                   hi = std::numeric_limits<std::int32_t>::max();
    // The unsigned case comes first because is_number_integer is true for unsigned values too, and
    // one above the signed 64-bit range would come out wrong as an int64_t.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
            w.fail("integer out of range: " + jsonSnippet(j));
        return static_cast<int>(j.get<std::uint64_t>());
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < lo || v > hi) w.fail("integer out of range: " + jsonSnippet(j));
        return static_cast<int>(v);
    }
    // A float passes when it has no fraction: 3.0 reads as 3, while 2.5 is refused.
    if (!j.is_number_float() || j.get<double>() != std::trunc(j.get<double>()))
        w.fail("expected an integer, got " + jsonSnippet(j));
    const double d = j.get<double>();
    if (d < lo || d > hi) w.fail("integer out of range: " + jsonSnippet(j));
    return static_cast<int>(d);
}

void checkRange(float v, FieldRange range, const Where& w) {
    if (v < range.min || (range.aboveMin && v == range.min)) {
        // to_string writes six decimals, so trailing zeros and then a bare point are cut: 0.500000
        // becomes 0.5 and 1.000000 becomes 1.
        std::string bound = std::to_string(range.min);
        bound.erase(bound.find_last_not_of('0') + 1);
        if (bound.back() == '.') bound.pop_back();
        w.fail(std::string("must be ") + (range.aboveMin ? "above " : "at least ") + bound);
    }
}

template <int N> std::array<float, N> readFloats(const json& j, const Where& w, const char* what) {
    std::array<float, N> out{};
    if (!j.is_array() || (j.size() != N && !(N == 4 && j.size() == 3)))
        w.fail(std::string("expected ") + what + ", got " + jsonSnippet(j));
    // Only the four-part case may be one short; the 1 filled in here then stands as alpha, so [1,
    // 0, 0] gives 1, 0, 0, 1.
    out.fill(1.0f);
    for (std::size_t i = 0; i < j.size(); ++i)
        out[i] = readFloat(j[i], w);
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
Color readColor(const json& j, const Where& w) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        // The first character is left out since it is compared with '#' below. Testing the digits
        // before std::stoi keeps it from throwing or accepting a sign, and the cast is needed
        // because isxdigit is undefined for negative chars.
        const bool digits = std::all_of(s.begin() + (s.empty() ? 0 : 1), s.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' && digits) {
            // Reads two hex digits from index i and scales them to 0..1: "#ff8000" gives 255, 128
            // and 0, so 1, about 0.502 and 0, with alpha 1.
            auto hex = [&](std::size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            return Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
        w.fail("expected a colour \"#rrggbb\" or [r, g, b, a], got " + jsonSnippet(j));
    }
    auto a = readFloats<4>(j, w, "a colour [r, g, b, a]");
    return {a[0], a[1], a[2], a[3]};
}

const json& arrayOf(const json& j, const Where& w) {
    if (!j.is_array()) w.fail("expected a list, got " + jsonSnippet(j));
    return j;
}

// ---- the loading visitor ---------------------------------------------------------------------

/// Reads one component's (or record's) fields from JSON. In checking mode it fills a scratch
/// component and resolves paths against the descriptions; otherwise it queues references.
class LoadVisitor final : public FieldVisitor {
  public:
    LoadVisitor(const json& j, Where where, AssetStore& assets, const ClassRegistry& classes,
                std::vector<PendingRef>& pending)
        : j_(j), where_(std::move(where)), assets_(assets), classes_(classes), pending_(pending) {}

    // Must run after describe, when seen_ holds the names asked for. "type" is let through because
    // it names the class and is not a field.
    void finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            if (it.key() == "type" || seen_.count(it.key())) continue;
            Where w = where_;
            w.field = it.key();
            w.fail("unknown field");
        }
    }

    // As in the other overloads, a missing key leaves v as it was, so a component's own initial
    // values act as defaults. A key that is present with the wrong type fails.
    void field(std::string_view n, bool& v) override {
        if (auto* j = take(n)) {
            if (!j->is_boolean()) at(n).fail("expected true or false, got " + jsonSnippet(*j));
            v = j->get<bool>();
        }
    }
    void field(std::string_view n, int& v) override {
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
    void field(std::string_view n, float& v, FieldRange range) override {
        if (auto* j = take(n)) {
            v = readFloat(*j, at(n));
            checkRange(v, range, at(n));
        }
    }
    void field(std::string_view n, Vec3& v, FieldRange range) override {
        if (auto* j = take(n)) {
            v = readVec3(*j, at(n));
            for (float c : {v.x, v.y, v.z})
                checkRange(c, range, at(n));
        }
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
            // The list gets its full size before any address is taken: the queued entries point at
            // its elements, and growing it later would move them.
            v.assign(a.size(), ObjectRef());
            for (std::size_t i = 0; i < a.size(); ++i)
                objectRef(a[i], at(n, i), &v[i], nullptr);
        }
    }
    void field(std::string_view n, std::vector<TemplateRef>& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.clear();
            for (std::size_t i = 0; i < a.size(); ++i)
                v.push_back(templ(a[i], at(n, i)));
        }
    }
    void field(std::string_view n, AssetKind kind, std::vector<AssetRef>& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.clear();
            for (std::size_t i = 0; i < a.size(); ++i)
                v.push_back(asset(a[i], kind, at(n, i)));
        }
    }
    void field(std::string_view n, ComponentRefListBase& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.resize(a.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                objectRef(a[i], at(n, i), nullptr, &v.at(i));
        }
    }
    void records(std::string_view n, RecordListBase& v) override {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            // Sized first for the same reason: fields inside the records may queue references that
            // point into them.
            v.resize(a.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                Where w = at(n, i);
                if (!a[i].is_object()) w.fail("expected a record {...}, got " + jsonSnippet(a[i]));
                LoadVisitor sub(a[i], w, assets_, classes_, pending_);
                sub.checkScope = checkScope;
                // Fields in a record report their full path: for the third entry of waves the
                // prefix is "waves[2].", and its count shows as waves[2].count. w.field already
                // holds any outer prefix, so records can nest.
                sub.prefix_ = w.field + ".";
                v.describeAt(i, sub);
                sub.finish();
            }
        }
    }
    void enumeration(std::string_view n, int& v, std::initializer_list<const char*> names) override {
        if (auto* j = take(n)) {
            // Numbers are zero-based positions in names: with three names, 2 is the last and 3
            // fails. A float such as 1.0 is not taken here and fails below as a non-string.
            if (j->is_number_integer()) {
                int i = readInt(*j, at(n));
                if (i < 0 || i >= static_cast<int>(names.size()))
                    at(n).fail("no such value: " + jsonSnippet(*j));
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
            for (const char* name : names)
                all += std::string(all.empty() ? "" : ", ") + name;
            at(n).fail("unknown value \"" + s + "\" (one of: " + all + ")");
        }
    }

    const DescScope* checkScope = nullptr; // set when checking: paths are resolved at once

  private:
    // Noting the name is what keeps finish from calling the key unknown, so a field has to be
    // looked up through take even when its value is not needed.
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
    template <class T, class R> void list(std::string_view n, std::vector<T>& v, R read) {
        if (auto* j = take(n)) {
            const json& a = arrayOf(*j, at(n));
            v.clear();
            for (std::size_t i = 0; i < a.size(); ++i)
                v.push_back(read(a[i], at(n, i)));
        }
    }
    void objectRef(const json& j, const Where& w, ObjectRef* o, ComponentRefBase* c) {
        // null and an empty path both mean no reference: nothing is queued and the target stays as
        // it is.
        if (j.is_null()) return;
        std::string path = readString(j, w);
        if (path.empty()) return;
        if (checkScope) {
            const ObjectDesc* target = checkScope->findDesc(path);
            if (!target) w.fail("no object at path '" + path + "'");
            if (c && !hasComponent(*target, *c))
                w.fail("object '" + path + "' has no " + readableTypeName(c->type()));
        }
        // The entry is queued in checking mode too. It keeps raw pointers, so the component, and
        // any list holding the reference, must stay in place until it is resolved.
        pending_.push_back(PendingRef{o, c, path, w});
    }
    bool hasComponent(const ObjectDesc& d, const ComponentRefBase& ref) const {
        // An object made from a template is judged by the components of the template's first
        // object, and those in its own entry are not looked at.
        const json& entry = d.templ ? d.templ->objects.at(0).json : d.json;
        if (!entry.contains("components")) return false;
        for (const auto& cj : entry["components"]) {
            const ComponentClass* cls = cj.contains("type") && cj["type"].is_string()
                                            ? classes_.find(cj["type"].get<std::string>())
                                            : nullptr;
            // accepts needs a real component, so one is created just for the test. Entries with a
            // missing or unknown type are passed over.
            if (cls && ref.accepts(*cls->create())) return true;
        }
        return false;
    }
    TemplateRef templ(const json& j, const Where& w) {
        if (j.is_null()) return {};
        std::string name = readString(j, w);
        if (name.empty()) return {};
        // A LoadError from inside the template is wrapped, so the message first names the field
        // that asked for it and then the place within the template.
        try {
            return TemplateRef(name, assets_.templ(name, classes_));
        } catch (const LoadError& e) {
            w.fail(std::string("template '") + name + "': " + e.what());
        }
    }
    AssetRef asset(const json& j, AssetKind kind, const Where& w) {
        if (j.is_null()) return {};
        std::string name = readString(j, w);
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

} // namespace

std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

std::string readString(const json& j, const Where& w) {
    if (!j.is_string()) w.fail("expected a string, got " + jsonSnippet(j));
    return j.get<std::string>();
}

// Absent keys leave their outputs untouched, so the caller must fill in starting values. Unknown
// keys fail at once, as no visitor is there to collect them.
void readTransform(const json& t, const Where& w, Vec3* pos, Vec3* rot, Vec3* scale) {
    if (!t.is_object()) w.fail("\"transform\" must be an object");
    for (auto it = t.begin(); it != t.end(); ++it) {
        Where fw = w;
        fw.field = "transform." + it.key();
        if (it.key() == "position")
            *pos = readVec3(*it, fw);
        else if (it.key() == "rotation")
            *rot = readVec3(*it, fw);
        else if (it.key() == "scale") {
            *scale = readVec3(*it, fw);
            for (float c : {scale->x, scale->y, scale->z})
                checkRange(c, kPositive, fw);
        } else
            fw.fail("unknown field");
    }
}

// Follows a path one name at a time: "Room/Door" looks for Room on the top level, then for Door
// among its children. The first sibling with the name wins, and a name that is not found gives
// null.
const ObjectDesc* DescScope::findDesc(std::string_view path) const {
    const std::vector<ObjectDesc>* level = descs;
    while (true) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const ObjectDesc* next = nullptr;
        for (const auto& d : *level)
            if (d.json.value("name", std::string()) == part) {
                next = &d;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return next;
        // Below a template instance the search goes on among the children of the template's first
        // object, not the instance's own.
        level = next->templ ? &next->templ->objects.at(0).children : &next->children;
        path = path.substr(slash + 1);
    }
}

// With check null the paths are only queued, and one that leads nowhere goes unnoticed at this
// point.
void loadFields(Component& c, const json& j, const Where& w, AssetStore& assets, const ClassRegistry& classes,
                std::vector<PendingRef>& pending, const DescScope* check) {
    LoadVisitor v(j, w, assets, classes, pending);
    v.checkScope = check;
    c.describe(v);
    v.finish();
}

} // namespace fw
