#pragma once

#include <array>
#include <string>

namespace platform {

// The scene renderer's shaders, written once for both graphics APIs the game runs on: every body
// compiles unchanged as GLSL 3.30 (desktop OpenGL 3.3) and as GLSL ES 3.00 (OpenGL ES 3.0); only the
// version line, chosen when the renderer starts, differs. Lighting is done in linear light and
// shown through a filmic tone map; colours come in as the artist picked them and are made linear
// on the way in.
struct ShaderPair {
  const char* name;
  std::string vertex;
  std::string fragment;
};

enum class ShaderProgram { Lit, Depth, Sky, Particles, Decals };
inline constexpr size_t kShaderProgramCount = 5;

// The first lines of every shader of ours: the version for desktop OpenGL or, with `es`, OpenGL ES
// with its default precisions.
const char* ShaderVersionLines(bool es);

// Each program's sources with the version line for desktop OpenGL or, with `es`, OpenGL ES.
std::array<ShaderPair, kShaderProgramCount> SceneShaderSources(bool es);

}  // namespace platform
