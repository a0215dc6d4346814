#pragma once
// Template objects: stored scene objects (assets/templates/NAME.json) that are copied on request.
#include <memory>
#include <string>

namespace fw {

struct TemplateData; // the parsed file; defined by the loader

/// A reference to a template by name; empty when none.
class TemplateRef {
  public:
    TemplateRef() = default;
    TemplateRef(std::string name, std::shared_ptr<const TemplateData> data)
        : name_(std::move(name)), data_(std::move(data)) {}
    const std::string& name() const { return name_; }
    bool empty() const { return !data_; }
    explicit operator bool() const { return static_cast<bool>(data_); }
    const std::shared_ptr<const TemplateData>& data() const { return data_; }
    bool operator==(const TemplateRef& o) const { return data_ == o.data_; }

  private:
    std::string name_;
    std::shared_ptr<const TemplateData> data_;
};

} // namespace fw
