/*
 * Compiles a vertex and a fragment shader, links them into one program and sets its uniforms by
 * name. Failures are logged with the driver's own text. Use must come before Set: the name is
 * looked up in this program, but the value goes to whichever program is current.
 */
#include "platform/sdl/GlProgram.hpp"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"

namespace platform {
namespace {

GLuint Compile(const char* name, GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char text[2048] = {};
  glGetShaderInfoLog(shader, sizeof text, nullptr, text);
  engine::Log::Error(std::string("renderer: the shader ") + name +
                     (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + text);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
  // Both are compiled before either is checked, so one run reports the errors of both.
  const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // An attached shader is only marked here; GL frees it together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  char text[2048] = {};
  glGetProgramInfoLog(program_, sizeof text, nullptr, text);
  engine::Log::Error(std::string("renderer: the shader ") + name + " does not link: " + text);
  glDeleteProgram(program_);
  // Back to 0, so that the destructor does not delete it again.
  program_ = 0;
  return false;
}

// A name the program lacks gives location -1, which GL silently ignores. The matrix goes
// untransposed because glm stores it column by column, as GL expects.
void GlProgram::Set(const char* name, const glm::mat4& value) const {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}
void GlProgram::Set(const char* name, glm::vec3 value) const {
  glUniform3f(Uniform(name), value.x, value.y, value.z);
}
void GlProgram::Set(const char* name, float value) const {
  glUniform1f(Uniform(name), value);
}
void GlProgram::Set(const char* name, int value) const {
  glUniform1i(Uniform(name), value);
}

}  // namespace platform
