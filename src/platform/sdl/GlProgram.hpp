#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "engine/core/Math.hpp"

namespace platform {

// A position in a bound buffer, the way the graphics API takes it: as a pointer.
inline void* BufferOffset(size_t bytes) {
  return reinterpret_cast<void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// A linked pair of shaders and its uniforms by name.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False, with an error line holding the compiler's words, when either shader fails.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
  // Drops the program without freeing it: the context that held it is gone.
  void Forget() { program_ = 0; }
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

  void Set(const char* name, const glm::mat4& value) const;
  void Set(const char* name, glm::vec3 value) const;
  void Set(const char* name, float value) const;
  void Set(const char* name, int value) const;

 private:
  GLuint program_ = 0;
};

}  // namespace platform
