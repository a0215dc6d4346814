#pragma once
// A linked GL program made from vertex and fragment source (GLSL 330 core).
#include <string>
#include <string_view>

namespace fw {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; on failure returns false and error() says why (with the name).
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment,
               std::string_view defines = {});
    const std::string& error() const { return error_; }
    unsigned id() const { return id_; }
    bool valid() const { return id_ != 0; }
    void use() const;
    int uniform(const char* name) const; // -1 when absent
    /// Deletes the program (call while the context is current).
    void release();

  private:
    unsigned id_ = 0;
    std::string error_;
};

} // namespace fw
