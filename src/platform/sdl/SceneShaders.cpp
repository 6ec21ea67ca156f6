/*
 * Holds the GLSL bodies of the scene's programs as text and joins them into complete sources on
 * request; nothing is compiled here. Each source is a version piece, then the shared pieces it
 * needs, then its own body. The lit and depth programs share one rounding of boxes, the lit and
 * sky programs one tone map, while particles and decals write their colours without it. The
 * uniform names and attribute locations in the text are a contract with the code that sets them,
 * which the C++ compiler cannot check.
 */
#include "platform/sdl/SceneShaders.hpp"

namespace platform {
namespace {

// A #version line has to come before any other code in a shader, so it is a piece of its own that
// goes first; its newline ends the directive before the next piece begins.
constexpr const char* kDesktopVersion = "#version 330 core\n";
// GLSL ES has no default precision for floats in fragment shaders, nor for array and shadow
// samplers in either stage. The bodies name none, so they would not compile without these
// statements ahead of them.
constexpr const char* kEsVersion =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DArray;\n"
    "precision highp sampler2DShadow;\n";

// Shared by the vertex shaders of solid shapes: the instance inputs and the rounding of rounded boxes.
constexpr const char* kShapeInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aSurface;
layout(location = 9) in vec3 aRound;

// A rounded box's point for a rounding of `bevel` metres at this scale; any other shape's point as
// it is (its bevel is 0).
vec3 RoundedPoint(vec3 scale) {
  float bevel = min(aSurface.w, 0.5 * min(scale.x, min(scale.y, scale.z)));
  return aPosition * (vec3(1.0) - 2.0 * bevel / scale) + aRound * bevel / scale;
}
)";

// Shared by every fragment shader that writes colour: from linear light to the screen.
constexpr const char* kToneMap = R"(
uniform float uExposure;
vec3 Shown(vec3 light) {
  vec3 x = light * uExposure;
  // A filmic curve: a soft toe, a long shoulder, so that bright effects saturate gently.
  vec3 mapped = clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
  return pow(mapped, vec3(1.0 / 2.2));
}
vec3 Linear(vec3 shown) {
  return shown * (shown * (shown * 0.305306011 + 0.682171111) + 0.012522878);
}
)";

// The basis is rotation times scale, so a normal divided by the squared scale comes out as the
// rotated normal over the scale. With a scale of (2, 1, 1), the direction (1, 1, 0) becomes (0.25,
// 1, 0) and then (0.5, 1, 0), rotated; its length is not 1, so the fragment shader normalises it.
// The floor of 1e-4 keeps a flattened axis from dividing by zero. The sign of aSurface.y picks the
// mapping and its size the repeats: at -0.5, a world x of 3 maps to 1.5.
constexpr const char* kLitVertex = R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
out vec3 vMapPosition;
out vec3 vMapNormal;
out vec3 vAxisX;
out vec3 vAxisY;
flat out vec2 vMaterial;
vec3 LinearColour(vec3 c) {
  return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}
void main() {
  mat3 basis = mat3(aModel);
  vec3 scale = max(vec3(length(basis[0]), length(basis[1]), length(basis[2])), vec3(1e-4));
  vec3 local = RoundedPoint(scale);
  vec4 world = aModel * vec4(local, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of a rotation times a scale, without inverting a matrix per vertex: the
  // software renderer shades vertices on one thread. A rounding's direction is already a normal
  // of the scaled shape.
  vec3 objectNormal = aSurface.w > 0.0 ? aRound / scale : aNormal / (scale * scale);
  vNormal = basis * objectNormal;
  vUv = aUv;
  vColor = vec4(LinearColour(aColor.rgb), aColor.a);
  vLight = uLightViewProjection * world;
  // Materials are laid from the three axes of the world (level pieces) or of the shape as scaled.
  float tiling = abs(aSurface.y);
  if (aSurface.y < 0.0) {
    vMapPosition = world.xyz * tiling;
    vMapNormal = normalize(vNormal);
    vAxisX = vec3(1.0, 0.0, 0.0);
    vAxisY = vec3(0.0, 1.0, 0.0);
  } else {
    vMapPosition = local * scale * tiling;
    vMapNormal = objectNormal;
    vAxisX = basis[0] / scale.x;
    vAxisY = basis[1] / scale.y;
  }
  vMaterial = aSurface.xz;
  gl_Position = uViewProjection * world;
}
)";

// A material number of 0.5 or less means a plain surface with a shine of 0.03. Detail colours are
// doubled, so a texel of 0.5 leaves the albedo alone. Points outside the shadow map count as lit.
// A point light with a reach of 10 gives 1 - 25/100 = 0.75 at distance 5, squared to 0.5625, and
// nothing from 10 on. uPointCount must not pass 8, the arrays' length. Fog is mixed in before the
// tone map, so uFogColor is linear light; an end not beyond the start turns fog off.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
in vec3 vMapPosition;
in vec3 vMapNormal;
in vec3 vAxisX;
in vec3 vAxisY;
flat in vec2 vMaterial;
uniform sampler2D uPicture;
uniform sampler2DShadow uShadowMap;
uniform sampler2DArray uDetail;
uniform sampler2DArray uNormals;
uniform int uShadows;
uniform int uSurfaceDetail;
uniform float uShadowTexel;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uPointCount;
uniform vec4 uPointPlaces[8];
uniform vec3 uPointColors[8];
out vec4 fragment;

float Lit(vec3 normal) {
  if (uShadows == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(normal, -uLightDirection)), 0.0008);
  // Four filtered taps half a texel apart: edges as soft as a 3 x 3 kernel gives, at under half its cost.
  float spread = 0.5 * uShadowTexel;
  float sum = texture(uShadowMap, vec3(p.xy + vec2(-spread, -spread), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(spread, -spread), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(-spread, spread), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(spread, spread), p.z - bias));
  return sum * 0.25;
}

void main() {
  vec3 normal = normalize(vNormal);
  vec3 albedo = vColor.rgb * Linear(texture(uPicture, vUv).rgb);
  float shine = 0.03;
  if (vMaterial.x > 0.5 && uSurfaceDetail != 0) {
    // The material from the axis the surface faces most: the projection that smears it least.
    vec3 facing = abs(vMapNormal);
    vec3 axisZ = cross(vAxisX, vAxisY);
    vec2 uv;
    vec3 across;
    vec3 up;
    if (facing.x >= facing.y && facing.x >= facing.z) {
      uv = vMapPosition.zy;
      across = axisZ * sign(vMapNormal.x);
      up = vAxisY;
    } else if (facing.y >= facing.z) {
      uv = vMapPosition.xz;
      across = vAxisX;
      up = axisZ * sign(vMapNormal.y);
    } else {
      uv = vMapPosition.xy;
      across = vAxisX * sign(vMapNormal.z);
      up = vAxisY;
    }
    vec4 detail = texture(uDetail, vec3(uv, vMaterial.x));
    vec3 bump = texture(uNormals, vec3(uv, vMaterial.x)).xyz * 2.0 - 1.0;
    albedo *= detail.rgb * 2.0;
    shine = detail.a;
    normal = normalize(normal + (across * bump.x + up * bump.y) * 1.5);
  }
  vec3 toLight = -uLightDirection;
  float direct = max(dot(normal, toLight), 0.0) * Lit(normal);
  vec3 toEye = normalize(uCamera - vWorld);
  float highlight = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), 40.0) * shine * direct;
  // Light from the sky above and the ground below.
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, normal.y * 0.5 + 0.5);
  vec3 light = albedo * (ambient + uLightColor * direct) + uLightColor * highlight;
  for (int i = 0; i < uPointCount; ++i) {
    vec3 way = uPointPlaces[i].xyz - vWorld;
    float reach = uPointPlaces[i].w;
    float near = max(1.0 - dot(way, way) / (reach * reach), 0.0);
    float facingLight = max(dot(normal, normalize(way)), 0.0);
    light += albedo * uPointColors[i] * (facingLight * near * near);
  }
  // What glows lights itself.
  light += albedo * vMaterial.y;
  float fog = uFogEnd > uFogStart ? clamp((distance(vWorld, uCamera) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0) : 0.0;
  fragment = vec4(Shown(mix(light, uFogColor, fog)), 1.0);
}
)";

// Places vertices as the lit shader does, with the same floor on the scale and the same
// RoundedPoint. A change to the shape in one has to be made in the other, or shadows no longer fit
// what casts them.
constexpr const char* kDepthVertex = R"(
uniform mat4 uLightViewProjection;
void main() {
  mat3 basis = mat3(aModel);
  vec3 scale = max(vec3(length(basis[0]), length(basis[1]), length(basis[2])), vec3(1e-4));
  gl_Position = uLightViewProjection * aModel * vec4(RoundedPoint(scale), 1.0);
}
)";

// The colour is one constant and carries nothing: a shadow map is made of the depth that
// rasterising writes by itself.
constexpr const char* kDepthFragment = R"(
out vec4 fragment;
void main() {
  fragment = vec4(1.0);
}
)";

// A triangle over the whole screen at the far plane: only what nothing else covered is sky.
constexpr const char* kSkyVertex = R"(
out vec2 vScreen;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vScreen = corner;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The look direction is the pixel's far-plane point, taken back to the world, minus the camera.
// The blend to the zenith follows a square root, so up = 0.25 is already halfway; below the
// horizon the ground has taken over fully at up = -0.125. The 0.06 added to up keeps the clouds'
// division finite at the horizon. With a cover of 0.5, clouds begin where body is 0.5 and are full
// at 0.78. A cloud value of 1 hides stars and disc and leaves 30% of the glow.
constexpr const char* kSkyFragment = R"(
in vec2 vScreen;
uniform mat4 uScreenToWorld;
uniform vec3 uCamera;
uniform vec3 uSunDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSun;
uniform float uSunCosine;
uniform float uCloudCover;
uniform vec3 uCloudColor;
uniform vec2 uCloudOffset;
uniform float uStars;
uniform sampler2D uClouds;
out vec4 fragment;
void main() {
  vec4 far = uScreenToWorld * vec4(vScreen, 1.0, 1.0);
  vec3 look = normalize(far.xyz / far.w - uCamera);
  float up = look.y;
  vec3 sky = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.5));
  sky = mix(sky, uGround, clamp(-up * 8.0, 0.0, 1.0));
  float toSun = dot(look, uSunDirection);
  // The disc, a glow about it and a wide warm haze.
  float disc = smoothstep(uSunCosine, mix(uSunCosine, 1.0, 0.3), toSun);
  float glow = pow(max(toSun, 0.0), 64.0) * 0.6 + pow(max(toSun, 0.0), 6.0) * 0.18;
  if (up > 0.0) {
    // Clouds on a sheet high above, thinning towards the horizon.
    vec2 place = look.xz / (up + 0.06) * 120.0 + uCloudOffset;
    float body = texture(uClouds, place / 900.0).r * 0.65 + texture(uClouds, place / 310.0 + 0.37).r * 0.35;
    float cloud = smoothstep(1.0 - uCloudCover, 1.0 - uCloudCover + 0.28, body) * smoothstep(0.0, 0.18, up);
    float shade = 0.78 + 0.22 * smoothstep(0.4, 1.0, body);
    sky = mix(sky, uCloudColor * shade + uSun * glow * 0.5, cloud * 0.9);
    float star = texture(uClouds, look.xz / (up + 0.3) * 1.7).g * uStars * (1.0 - cloud);
    sky += vec3(star * 3.0);
    glow *= 1.0 - cloud * 0.7;
    disc *= 1.0 - cloud;
  }
  sky += uSun * (glow + disc * 30.0);
  fragment = vec4(Shown(sky), 1.0);
}
)";

// Quads facing the camera (or stretched along their motion, or lying flat), one instance each.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAxis;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform int uFacing;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec3 centre = aCentreSize.xyz;
  float half_ = aCentreSize.w * 0.5;
  vec3 place;
  if (uFacing == 1) {
    // From the head (the particle) back along its trail, as wide as its size.
    vec3 trail = aAxis.xyz;
    float reach = length(trail);
    vec3 along = reach > 1e-4 ? trail / reach : uCameraUp;
    vec3 side = normalize(cross(along, centre - uCamera)) * half_;
    float t = aCorner.y * 0.5 + 0.5;
    place = centre + along * (t * reach + (t - 0.5) * 2.0 * half_) + side * aCorner.x;
  } else {
    float c = cos(aAxis.w);
    float s = sin(aAxis.w);
    vec2 turned = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * half_;
    if (uFacing == 2) {
      place = centre + vec3(turned.x, 0.0, turned.y);
    } else {
      place = centre + uCameraRight * turned.x + uCameraUp * turned.y;
    }
  }
  vUv = aCorner * 0.5 + 0.5;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(place, 1.0);
}
)";

// The layer is a uniform, so one draw shows one kind of particle. The colour does not pass through
// Shown, and it is not multiplied by its alpha, which the blending has to match.
constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2DArray uSprites;
uniform float uLayer;
uniform vec3 uTint;
out vec4 fragment;
void main() {
  vec4 sprite = texture(uSprites, vec3(vUv, uLayer));
  fragment = vec4(vColor.rgb * sprite.rgb * uTint, vColor.a * sprite.a);
}
)";

// Marks lying on the surfaces they were made on, a little above them.
constexpr const char* kDecalVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aNormalKind;
layout(location = 3) in vec4 aTangent;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out float vLayer;
void main() {
  vec3 normal = aNormalKind.xyz;
  vec3 across = aTangent.xyz;
  vec3 up = cross(normal, across);
  float half_ = aCentreSize.w * 0.5;
  vec3 place = aCentreSize.xyz + normal * 0.015 + (across * aCorner.x + up * aCorner.y) * half_;
  vUv = aCorner * 0.5 + 0.5;
  vColor = aColor;
  vLayer = aNormalKind.w;
  gl_Position = uViewProjection * vec4(place, 1.0);
}
)";

// The layer comes with the instance instead of from a uniform, so one draw can mix kinds of mark;
// flat keeps it from being interpolated. The colour skips the tone map, as the particles' does.
constexpr const char* kDecalFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in float vLayer;
uniform sampler2DArray uMarks;
uniform vec3 uTint;
out vec4 fragment;
void main() {
  vec4 mark = texture(uMarks, vec3(vUv, vLayer));
  fragment = vec4(mark.rgb * vColor.rgb * uTint, mark.a * vColor.a);
}
)";

}  // namespace

// The returned text is a constant that lives as long as the program, so callers must not free it.
const char* ShaderVersionLines(bool es) {
  return es ? kEsVersion : kDesktopVersion;
}

// The rows follow the order of ShaderProgram, because SceneRenderer::program uses the enumerator's
// value as an index: Lit is 0, Decals is 4. A row moved here needs the same move in the enum. With
// a row too few the array would still compile and end in empty sources.
std::array<ShaderPair, kShaderProgramCount> SceneShaderSources(bool es) {
  const std::string version = ShaderVersionLines(es);
  // Within each sum the helpers go before the body, since GLSL needs RoundedPoint, Shown and
  // Linear declared before main calls them.
  return {{
      {"lit", version + kShapeInputs + kLitVertex, version + kToneMap + kLitFragment},
      {"shadow depth", version + kShapeInputs + kDepthVertex, version + kDepthFragment},
      {"sky", version + kSkyVertex, version + kToneMap + kSkyFragment},
      {"particles", version + kParticleVertex, version + kParticleFragment},
      {"decals", version + kDecalVertex, version + kDecalFragment},
  }};
}

}  // namespace platform
