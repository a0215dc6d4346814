/*
 * Keeps the component classes in one vector, with two maps that turn a name or a C++ type into an
 * index there. Indices stay right as the vector grows, because entries are replaced in place and
 * not removed.
 */
#include "engine/reflect/ClassRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace fw {

void ClassRegistry::addClass(std::string name, std::type_index type,
                             std::function<std::shared_ptr<Component>()> create) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        classes_[it->second] = ComponentClass{std::move(name), type, std::move(create)};
        byType_.insert_or_assign(type, it->second);
        return;
    }
    // The size before push_back is the index the new entry will get. The name is copied here
    // because the last line moves from it.
    byName_.emplace(name, classes_.size());
    byType_.emplace(type, classes_.size());
    classes_.push_back(ComponentClass{std::move(name), type, std::move(create)});
}

const ComponentClass* ClassRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    // The pointer leads into classes_, so it is good only until addClass next changes the vector.
    return it == byName_.end() ? nullptr : &classes_[it->second];
}

const ComponentClass* ClassRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : &classes_[it->second];
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& c : classes_)
        out.push_back(c.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string s = status == 0 && name ? name.get() : type.name();
    if (s.rfind("fw::", 0) == 0) s = s.substr(4);
    return s;
}

} // namespace fw
