/*
 * Draws a frame's batches of instanced shapes with one directional light, shadows and fog. Start
 * must succeed first. Draw then puts the instances of all batches into one buffer, renders depth
 * from the light into the shadow map, and renders the solid batches, then the glowing ones, into
 * the given framebuffer. Between these steps firsts_ tells where each batch starts in the buffer,
 * the buffer stays bound for GlMeshes::Draw, and both passes must use the same light matrix.
 */
#include "platform/sdl/SceneRenderer.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {
namespace {

// Texels along each side, about 3.4 cm each over the 70 m reach. Lit in kLitFragment spells out
// the same 2048, so the two must change together.
constexpr GLsizei kShadowSize = 2048;
// The shadowed area: a square this many metres across around the point the camera looks at.
constexpr float kShadowReach = 70.0f;

// The locations match the attributes GlMeshes sets up; the mat4 takes 3 to 6. The version line is
// added by each shader, since it must open the source.
constexpr const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
)";

// For the normal, take a scale of 2 along x: the column's square is 4, so x is divided by 4 and
// then doubled by the basis, giving the 1/2 of an inverse transpose. The floor of 1e-8 covers an
// axis scaled to zero.
const std::string kLitVertex = std::string("#version 330 core\n") + kInstanceInputs + R"(
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The inverse transpose of a rotation times a scale, without inverting a matrix per vertex: the
  // software renderer shades vertices on one thread.
  mat3 basis = mat3(aModel);
  vec3 squares = vec3(dot(basis[0], basis[0]), dot(basis[1], basis[1]), dot(basis[2], basis[2]));
  vNormal = basis * (aNormal / max(squares, vec3(1e-8)));
  vUv = aUv;
  vColor = aColor;
  vLight = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Lit gives the share of direct light, 1 for points outside the map. Its bias goes from 0.0025 on
// surfaces edge-on to the light down to 0.0008 on those facing it, about 35 and 11 cm of the 140 m
// light depth, to keep a surface from shadowing itself. Fog from 10 to 50 is half at distance 30,
// and none when the end is not past the start. Glowing shapes skip light and shadow and take half
// the fog.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uPicture;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform int uGlow;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragment;

float Lit(vec3 normal) {
  if (uShadows == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(normal, -uLightDirection)), 0.0008);
  // Four filtered taps half a texel apart: edges as soft as a 3 x 3 kernel gives, at under half its cost.
  float spread = 0.5 / 2048.0;
  float sum = texture(uShadowMap, vec3(p.xy + vec2(-spread, -spread), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(spread, -spread), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(-spread, spread), p.z - bias)) +
              texture(uShadowMap, vec3(p.xy + vec2(spread, spread), p.z - bias));
  return sum * 0.25;
}

void main() {
  vec4 base = vColor * texture(uPicture, vUv);
  float fog = uFogEnd > uFogStart ? clamp((distance(vWorld, uCamera) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0) : 0.0;
  if (uGlow != 0) {
    fragment = vec4(mix(base.rgb * 1.3, uFogColor, fog * 0.5), base.a);
    return;
  }
  vec3 normal = normalize(vNormal);
  float direct = max(dot(normal, -uLightDirection), 0.0) * Lit(normal);
  // Light from the sky above, less from the ground below: shapes keep their form in the shade.
  float sky = 0.75 + 0.25 * normal.y;
  vec3 colour = base.rgb * (uAmbient * sky + uLightColor * direct);
  fragment = vec4(mix(colour, uFogColor, fog), base.a);
}
)";

// The same product as vLight in the lit shader, so that stored and compared depths agree.
const std::string kDepthVertex = std::string("#version 330 core\n") + kInstanceInputs + R"(
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0);
}
)";

// GL writes the depth by itself; there is no colour to output.
constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (const auto& [picture, texture] : textures_)
    glDeleteTextures(1, &texture);
  if (white_ != 0) glDeleteTextures(1, &white_);
  if (shadowMap_ != 0) glDeleteTextures(1, &shadowMap_);
  if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (instances_ != 0) glDeleteBuffers(1, &instances_);
}

// Also false when the shadow framebuffer is incomplete. What was made by then is still freed by
// the destructor.
bool SceneRenderer::Start() {
  if (!lit_.Build("lit", kLitVertex.c_str(), kLitFragment) ||
      !depth_.Build("shadow depth", kDepthVertex.c_str(), kDepthFragment))
    return false;
  glGenBuffers(1, &instances_);
  meshes_.Build(instances_);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Reading the map now yields a comparison, 1 where the reference depth is at most the stored
  // one, as sampler2DShadow requires.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has no colour attachment, so colour drawing and reading are switched off.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // One white texel stands in for a missing picture: multiplying by it leaves the instance colour
  // as it is.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return complete;
}

// Uploads a picture on first use and finds it in textures_ afterwards, so its pixels are read
// once. A new texture is bound to whichever unit is active.
GLuint SceneRenderer::TextureOf(const std::shared_ptr<const engine::Picture>& picture) {
  if (!picture || picture->rgba().empty()) return white_;
  auto found = textures_.find(picture);
  if (found != textures_.end()) return found->second;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture->rgba().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_.emplace(picture, texture);
  return texture;
}

void SceneRenderer::UploadInstances(const engine::RenderList& list) {
  staging_.clear();
  firsts_.clear();
  for (const engine::DrawBatch& batch : list.batches) {
    // Empty batches get an entry too, so that firsts_ and list.batches share their indices:
    // batches of 3, 0 and 5 instances start at 0, 3 and 3.
    firsts_.push_back(staging_.size());
    staging_.insert(staging_.end(), batch.instances.begin(), batch.instances.end());
  }
  // This binding must last until the frame's last mesh is drawn, because GlMeshes::Draw aims its
  // pointers at it.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(engine::DrawInstance)),
               staging_.data(), GL_STREAM_DRAW);
}

glm::mat4 SceneRenderer::LightViewProjection(const engine::RenderList& list) const {
  const glm::vec3 forward(list.cameraForward.x, 0.0f, list.cameraForward.z);
  // Looking straight up or down leaves no level direction to normalise, so z is used.
  const glm::vec3 flat = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  // The centre lies 24.5 m ahead and the square reaches 35 m each way, so most of the map is spent
  // in front of the camera.
  const glm::vec3 centre = list.cameraPosition + flat * (kShadowReach * 0.35f);
  const glm::vec3 direction = list.lightDirection;
  // lookAt fails when up is parallel to the view, so a nearly vertical light takes z instead.
  const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The eye stands 70 m towards the light and the depth range is 140 m, which puts the centre
  // halfway.
  const glm::mat4 view = glm::lookAt(centre - direction * kShadowReach, centre, up);
  const float half = kShadowReach * 0.5f;
  return glm::ortho(-half, half, -half, half, 0.0f, kShadowReach * 2.0f) * view;
}

void SceneRenderer::DrawShadows(const engine::RenderList& list, const glm::mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  depth_.Use();
  depth_.Set("uLightViewProjection", lightViewProjection);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on steep slopes, which helps the shader's bias
  // against self-shadowing.
  glPolygonOffset(1.5f, 2.0f);
  for (size_t i = 0; i < list.batches.size(); ++i) {
    const engine::DrawBatch& batch = list.batches[i];
    if (batch.glowing || !batch.castShadows || batch.instances.empty()) continue;
    meshes_.Draw(batch.shape, batch.coarse, firsts_[i], batch.instances.size());
    ++drawCalls_;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Needs lit_ in use with its other uniforms set, and firsts_ filled from the same list.
void SceneRenderer::DrawBatches(const engine::RenderList& list, bool glowing) {
  lit_.Set("uGlow", glowing ? 1 : 0);
  for (size_t i = 0; i < list.batches.size(); ++i) {
    const engine::DrawBatch& batch = list.batches[i];
    if (batch.glowing != glowing || batch.instances.empty()) continue;
    // Unit 0 must be active before TextureOf, which may bind a new texture; on unit 1 that would
    // displace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOf(batch.picture));
    meshes_.Draw(batch.shape, batch.coarse, firsts_[i], batch.instances.size());
    ++drawCalls_;
  }
}

void SceneRenderer::Draw(const engine::RenderList& list, GLuint framebuffer, int width, int height) {
  drawCalls_ = 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Faces turned away are skipped: closed shapes hide them anyway, and the software renderer would
  // shade them.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  // Clears obey the scissor and the depth mask, so both are reset before the first one.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  UploadInstances(list);
  const glm::mat4 lightViewProjection = LightViewProjection(list);
  if (list.hasCamera && list.shadows) DrawShadows(list, lightViewProjection);

  // The shadow pass leaves its own framebuffer and viewport set, so both are set again here.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glClearColor(list.background.r, list.background.g, list.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera only the background is shown.
  if (!list.hasCamera) return;

  lit_.Use();
  lit_.Set("uViewProjection", list.projection * list.view);
  lit_.Set("uLightViewProjection", lightViewProjection);
  lit_.Set("uShadows", list.shadows ? 1 : 0);
  lit_.Set("uLightDirection", list.lightDirection);
  lit_.Set("uLightColor", list.lightColor);
  lit_.Set("uAmbient", list.ambient);
  lit_.Set("uCamera", list.cameraPosition);
  lit_.Set("uFogColor", list.fogColor);
  lit_.Set("uFogStart", list.fogStart);
  lit_.Set("uFogEnd", list.fogEnd);
  // Samplers take unit numbers, not texture names: pictures on 0, the shadow map on 1.
  lit_.Set("uPicture", 0);
  lit_.Set("uShadowMap", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  DrawBatches(list, false);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Solid shapes in front still hide glowing ones, but these write no depth and so do not hide one
  // another; they blend in list order.
  glDepthMask(GL_FALSE);
  DrawBatches(list, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace platform
