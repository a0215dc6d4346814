#pragma once
// The component classes that scene files may name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace fw {

class Component;
template <class T> std::shared_ptr<T> makeComponent(); // engine/scene/Component.h

struct ComponentClass {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<Component>()> create;
};

class ClassRegistry {
  public:
    /// Registers class T under its name in scene files.
    template <class T> void add(std::string name) {
        addClass(std::move(name), typeid(T), [] { return std::shared_ptr<Component>(makeComponent<T>()); });
    }
    void addClass(std::string name, std::type_index type, std::function<std::shared_ptr<Component>()> create);
    const ComponentClass* find(std::string_view name) const; // nullptr when unknown
    const ComponentClass* find(std::type_index type) const;
    std::vector<std::string> names() const; // sorted

  private:
    std::vector<ComponentClass> classes_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::unordered_map<std::type_index, std::size_t> byType_;
};

/// A readable name for a C++ type (demangled), for messages.
std::string readableTypeName(const std::type_info& type);

} // namespace fw
