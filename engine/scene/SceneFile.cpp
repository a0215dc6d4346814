// Reading and checking scene and template files: every class, field, value, path and template
// is checked before anything is made.
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <new>
#include <set>

#include "engine/app/Utf8Text.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Component.h"
#include "engine/scene/detail/FieldLoader.h"

namespace fw {

using nlohmann::json;

namespace {

// The keys an object entry may have; checkObject rejects any other. A new key needs a place here
// as well as handling in build.
const std::set<std::string> kObjectKeys = {"name",       "tag",      "active",  "transform",
                                           "components", "children", "template"};

// Counts the objects a file makes as it is read, templates expanded, against the file's bound.
struct ObjectBudget {
    // Both totals are copied into FileData at the end, where a file that uses this one as a
    // template reads them instead of walking its tree again.
    std::size_t used = 0;
    int levels = 0;
    ObjectLimits limits;
    // n more objects, the deepest of them at that level.
    void take(std::size_t n, int level, const Where& w) {
        // The bounds are inclusive: with the default limits, object 50000 and level 128 pass,
        // while object 50001 or level 129 fails.
        used += n;
        if (used > limits.maxObjects)
            w.fail("the file makes more than " + std::to_string(limits.maxObjects) +
                   " objects (templates expanded)");
        if (level > limits.maxLevels)
            w.fail("objects nested more than " + std::to_string(limits.maxLevels) +
                   " levels deep (templates expanded)");
        levels = std::max(levels, level);
    }
};

// First pass over an entry: checks its shape, name, template and size, and fills out. Components
// are left to checkComponents, which runs once the whole file's tree is known. Tops are at level
// 1, and each level is charged to the budget before its children are visited, which also bounds
// this recursion.
void checkObject(const json& j, const std::string& parentPath, const std::string& file,
                 const ClassRegistry& classes, AssetStore& assets, ObjectDesc& out, ObjectBudget& budget,
                 int level) {
    // Until the name is known, messages can only point to the parent.
    Where w{file, parentPath.empty() ? "(top)" : parentPath, "", ""};
    if (!j.is_object()) w.fail("an object entry must be a JSON object");
    // The children are kept apart: a copy of each entry with them would make every level copy
    // all the levels below it.
    out.json = json::object();
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "children") out.json[it.key()] = *it;
    if (j.contains("template")) {
        std::string tname = readString(j["template"], Where{file, parentPath, "", "template"});
        try {
            out.templ = assets.templ(tname, classes);
        } catch (const LoadError& e) {
            // The template's own error is wrapped, so the message names both the instance's place
            // and what is wrong inside the template.
            w.fail(std::string("template '") + tname + "': " + e.what());
        }
        const ObjectDesc& root = out.templ->objects.at(0);
        // An instance without a name takes that of the template's top object, or else the
        // template's name. It is stored in out.json, so later steps can read "name" from there
        // without caring where it came from.
        if (!j.contains("name")) out.json["name"] = root.json.value("name", tname);
    }
    if (!out.json.contains("name") || !out.json["name"].is_string() ||
        out.json["name"].get<std::string>().empty())
        w.fail("every object needs a \"name\"");
    std::string path = joinPath(parentPath, out.json["name"].get<std::string>());
    w.object = path;
    // The template's top stands at this entry's own level, hence the minus one: a template 2
    // levels deep placed at level 4 reaches level 4 - 1 + 2 = 5. Its objectCount already includes
    // the templates it holds.
    if (out.templ)
        budget.take(out.templ->objectCount, level - 1 + out.templ->levels, w);
    else
        budget.take(1, level, w);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kObjectKeys.count(it.key())) {
            Where fw = w;
            fw.field = it.key();
            fw.fail("unknown field");
        }
    // Build makes an instance from its template alone and would never read components given here,
    // so they are refused rather than silently dropped.
    if (j.contains("template") && (j.contains("components") || j.contains("children")))
        w.fail("a template instance takes only name, tag, active and transform");
    // Called only for its check; the value is read again from out.json when the object is built.
    if (j.contains("tag")) readString(j["tag"], Where{file, path, "", "tag"});
    if (j.contains("active") && !j["active"].is_boolean())
        Where{file, path, "", "active"}.fail("expected true or false");
    if (j.contains("transform")) {
        // Throwaway targets: reading the transform is the check.
        Vec3 a, b, c;
        readTransform(j["transform"], w, &a, &b, &c);
    }
    if (j.contains("components") && !j["components"].is_array()) w.fail("\"components\" must be a list");
    if (j.contains("children")) {
        if (!j["children"].is_array()) w.fail("\"children\" must be a list");
        for (const auto& c : j["children"]) {
            ObjectDesc d;
            checkObject(c, path, file, classes, assets, d, budget, level + 1);
            out.children.push_back(std::move(d));
        }
    }
}

// Second pass: tries out each component's fields by loading them into a scratch component, with
// the same loadFields that build uses, so that checking and making follow the same rules.
void checkComponents(const ObjectDesc& d, const std::string& parentPath, const std::string& file,
                     const ClassRegistry& classes, AssetStore& assets, const DescScope& scope) {
    std::string path = joinPath(parentPath, d.json["name"].get<std::string>());
    // The name was already used for the path, but an instance has neither components nor children
    // of its own to visit.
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
            // Collected and dropped: there are no live objects yet for the references to be
            // resolved against.
            std::vector<PendingRef> pending;
            loadFields(*scratch, cj, w, assets, classes, pending, &scope);
        }
    }
    for (const auto& c : d.children)
        checkComponents(c, path, file, classes, assets, scope);
}

// Checks the top of the document, then runs the two passes in order. Entries are appended to
// out.objects, so out should come in empty.
void readObjects(const json& j, const std::string& file, FileData& out, const ClassRegistry& classes,
                 AssetStore& assets) {
    out.file = file;
    Where w{out.file, "", "", ""};
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        w.fail("expected an object with a list \"objects\"");
    // Besides "objects", only a "comment" is allowed at the top, and its value is ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            Where fw = w;
            fw.field = it.key();
            fw.fail("unknown field");
        }
    ObjectBudget budget{0, 0, assets.objectLimits()};
    for (const auto& o : j["objects"]) {
        ObjectDesc d;
        checkObject(o, "", out.file, classes, assets, d, budget, 1);
        out.objects.push_back(std::move(d));
    }
    out.objectCount = budget.used;
    out.levels = budget.levels;
    // The scope points at the finished list, so every component is checked with all of the file's
    // objects in view, including those listed after it.
    DescScope scope{&out.objects};
    for (const auto& d : out.objects)
        checkComponents(d, "", out.file, classes, assets, scope);
}

// Empties what was read so far without the memory that its destruction would take.
void release(std::vector<ObjectDesc>& descs) noexcept {
    // Goes depth first: each entry's JSON and children are emptied before the list that holds them
    // is cleared. The recursion is no deeper than the levels checkObject let through.
    for (ObjectDesc& d : descs) {
        releaseJson(d.json);
        release(d.children);
    }
    descs.clear();
}

// Reads the document that `parse` gives; running out of memory on the way is an error that
// names the file, and what was read is let go without taking more.
template <typename Parse>
void readDocument(const Parse& parse, const std::string& file, FileData& out, const ClassRegistry& classes,
                  AssetStore& assets) {
    out.file = file;
    // Parsing happens inside the try too, so running out of memory while reading the text gets the
    // same message. A LoadError passes straight through and may leave out partly filled; use out
    // only after a normal return.
    try {
        json document = parse();
        // Declared after the document and therefore destroyed before it, on a normal return as
        // well as on an exception.
        const JsonReleaseGuard release(document);
        readObjects(document, file, out, classes, assets);
    } catch (const std::bad_alloc&) {
        release(out.objects);
        throw LoadError(escapeInvalidUtf8(file) + ": not enough memory to read the file");
    }
}

} // namespace

void readObjectFile(const std::filesystem::path& path, FileData& out, const ClassRegistry& classes,
                    AssetStore& assets) {
    // The read is passed as a function so that it runs inside readDocument's try, not before it.
    readDocument([&] { return readJsonFile(path); }, path.string(), out, classes, assets);
}

void readObjectText(std::string_view text, const std::string& file, FileData& out,
                    const ClassRegistry& classes, AssetStore& assets) {
    readDocument([&] { return parseJsonText(text, file); }, file, out, classes, assets);
}

} // namespace fw
