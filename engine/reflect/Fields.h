#pragma once
// The single description of a component's fields and of its methods callable by name.
//
// Each component class implements describe(FieldVisitor&) once, next to its fields:
//
//   void PlayerController::describe(FieldVisitor& f) {
//       Tovi::describe(f);
//       f.field("maxSpeed", maxSpeed);
//       f.field("backWheel", backWheel);
//       f.method("PlayerSwipeDown", [this](std::string_view) { PlayerSwipeDown(); });
//   }
//
// Visitors implement loading from scene files, copying, reporting and checks. A field's default
// is the member's initial value.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace fw {

class TemplateRef;
class FieldVisitor;
// References to scene objects and components (engine/scene/Handles.h): a component that
// describes one has the scene's headers.
class ObjectRef;
class ComponentRefBase;
template <class T> class ComponentRef;

/// The kinds of assets that fields can name; each is looked up by name in the asset folder.
enum class AssetKind { Material, Mesh, Texture, Sprite, AudioClip, Font };

/// A reference to an asset by name ("" is none).
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

/// A list of component references of one type, seen without its type.
class ComponentRefListBase {
  public:
    virtual ~ComponentRefListBase() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual ComponentRefBase& at(std::size_t i) = 0;
};

/// A list of plain records (each with its own describe), seen without its type.
class RecordListBase {
  public:
    virtual ~RecordListBase() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual void describeAt(std::size_t i, FieldVisitor& f) = 0;
};

/// The values a number field takes from files, when its type alone allows too much; the loader
/// refuses a value outside by name.
struct FieldRange {
    float min = 0;
    bool aboveMin = false; // min itself is refused
};
/// Sizes and radii: above zero.
inline constexpr FieldRange kPositive{0, true};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void field(std::string_view name, bool& v) {}
    virtual void field(std::string_view name, int& v) {}
    virtual void field(std::string_view name, float& v) {}
    virtual void field(std::string_view name, std::string& v) {}
    virtual void field(std::string_view name, Vec2& v) {}
    virtual void field(std::string_view name, Vec3& v) {}
    virtual void field(std::string_view name, Color& v) {}
    virtual void field(std::string_view name, ObjectRef& v) {}
    virtual void field(std::string_view name, ComponentRefBase& v) {}
    virtual void field(std::string_view name, TemplateRef& v) {}
    virtual void field(std::string_view name, AssetKind kind, AssetRef& v) {}
    /// A number field whose values are bounded below; visitors other than loading see a plain field.
    virtual void field(std::string_view name, float& v, FieldRange range) { field(name, v); }
    virtual void field(std::string_view name, Vec3& v, FieldRange range) { field(name, v); }
    virtual void field(std::string_view name, std::vector<int>& v) {}
    virtual void field(std::string_view name, std::vector<float>& v) {}
    virtual void field(std::string_view name, std::vector<std::string>& v) {}
    virtual void field(std::string_view name, std::vector<Vec3>& v) {}
    virtual void field(std::string_view name, std::vector<ObjectRef>& v) {}
    virtual void field(std::string_view name, std::vector<TemplateRef>& v) {}
    virtual void field(std::string_view name, AssetKind kind, std::vector<AssetRef>& v) {}
    virtual void field(std::string_view name, ComponentRefListBase& v) {}
    virtual void records(std::string_view name, RecordListBase& v) {}
    /// An enumeration stored as an int, written in files by its names.
    virtual void enumeration(std::string_view name, int& v, std::initializer_list<const char*> names) {}
    /// A method callable by name (message calls, delayed calls, the host bridge, buttons).
    virtual void method(std::string_view name, const std::function<void(std::string_view arg)>& fn) {}
};

/// Enumerations of any enum type with int storage.
template <class E>
void enumField(FieldVisitor& f, std::string_view name, E& v, std::initializer_list<const char*> names) {
    int i = static_cast<int>(v);
    f.enumeration(name, i, names);
    v = static_cast<E>(i);
}

template <class T> class ComponentRefList final : public ComponentRefListBase {
  public:
    explicit ComponentRefList(std::vector<ComponentRef<T>>& v) : v_(v) {}
    std::size_t size() const override { return v_.size(); }
    void resize(std::size_t n) override { v_.resize(n); }
    ComponentRefBase& at(std::size_t i) override { return v_.at(i); }

  private:
    std::vector<ComponentRef<T>>& v_;
};

/// A list of component references: f.field("wheels", refList(wheels)) is written refs(f, ...).
template <class T> void refs(FieldVisitor& f, std::string_view name, std::vector<ComponentRef<T>>& v) {
    ComponentRefList<T> list(v);
    f.field(name, list);
}

template <class T> class RecordList final : public RecordListBase {
  public:
    explicit RecordList(std::vector<T>& v) : v_(v) {}
    std::size_t size() const override { return v_.size(); }
    void resize(std::size_t n) override { v_.resize(n); }
    void describeAt(std::size_t i, FieldVisitor& f) override { v_.at(i).describe(f); }

  private:
    std::vector<T>& v_;
};

/// A list of records whose type T has `void describe(FieldVisitor&)`.
template <class T> void records(FieldVisitor& f, std::string_view name, std::vector<T>& v) {
    RecordList<T> list(v);
    f.records(name, list);
}

} // namespace fw
