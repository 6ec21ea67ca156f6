/*
 * Draws a render list in passes that share one upload of instance data: shadows into a depth map,
 * then solids, marks, sky and particles into the target framebuffer. Start has to succeed before
 * Draw; after a lost context, Forget comes first and Start then makes everything again.
 * UploadInstances joins the batches and records where each begins, and the passes use those
 * positions, so it has to run before them. Draw owns the order and the depth, blend and culling
 * state between passes, which the passes rely on. Colours are converted to linear light on the CPU
 * before they reach the lighting shader.
 */
#include "platform/sdl/SceneRenderer.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {
namespace {

// The shadowed area: a square this many metres across around the point the camera looks at.
constexpr float kShadowReach = 70.0f;

// From a colour as picked to light (the sRGB curve).
float LinearChannel(float shown) {
  // Values outside 0 to 1 are cut off, so lights brighter than 1 have to go through LinearLight.
  // 0.5 gives about 0.214.
  shown = std::clamp(shown, 0.0f, 1.0f);
  return shown <= 0.04045f ? shown / 12.92f : std::pow((shown + 0.055f) / 1.055f, 2.4f);
}

glm::vec3 Linear(glm::vec3 shown) {
  return {LinearChannel(shown.r), LinearChannel(shown.g), LinearChannel(shown.b)};
}

// A colour times an intensity: the colour made linear, then scaled.
glm::vec3 LinearLight(glm::vec3 scaled) {
  // Splits off the brightness, which the curve must not bend, and keeps the hue in range. (2, 1,
  // 0.5) has most = 2, so (1, 0.5, 0.25) is converted and doubled to about (2, 0.43, 0.10). With
  // no channel above 1, most is 1 and this equals Linear.
  const float most = std::max({scaled.r, scaled.g, scaled.b, 1.0f});
  return Linear(scaled / most) * most;
}

// The tone map of the shaders, for one value.
float Shown(float light, float exposure) {
  // Negative light counts as black, which also keeps the power below away from negative values.
  // 0.39 at exposure 1 comes out at about 0.75.
  const float x = std::max(light * exposure, 0.0f);
  const float mapped = std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
  return std::pow(mapped, 1.0f / 2.2f);
}

// Particles that cover (dust, smoke) and marks are coloured as seen in a scene lit as this one is:
// darker at night, full in daylight.
glm::vec3 SceneTint(const engine::RenderList& list) {
  // Ambient light counts in full and the main light at 0.6, without regard to the direction of any
  // surface.
  const glm::vec3 light = Linear(list.ambient) + LinearLight(list.lightColor) * 0.6f;
  // The tint is relative to a total light of 1.3 at exposure 1, where it is exactly 1. Without any
  // light it is 0.
  const float reference = Shown(0.3f * 1.3f, 1.0f);
  glm::vec3 tint;
  for (int i = 0; i < 3; ++i)
    tint[i] = Shown(0.3f * light[i], list.exposure) / reference;
  // Shown stops at 1 and the reference is about 0.75, so the quotient could reach 1.33; the cap
  // keeps bright scenes from washing the colours out.
  return glm::min(tint, glm::vec3(1.2f));
}

// Kinds that cover what is behind them are drawn first, the glowing ones over them.
constexpr std::array<engine::ParticleKind, engine::kParticleKindCount> kParticleOrder{
    engine::ParticleKind::Debris, engine::ParticleKind::Oil,    engine::ParticleKind::Dust,
    engine::ParticleKind::Smoke,  engine::ParticleKind::Fire,   engine::ParticleKind::Ring,
    engine::ParticleKind::Spark,  engine::ParticleKind::Tracer, engine::ParticleKind::Flash,
};

// Records an attribute in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER
// at this moment, so both have to be bound first. The divisor of 1 moves it on once per instance,
// which gives the four corners of a quad the same values.
void InstanceAttribute(GLuint index, GLint components, size_t offset, size_t stride) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        BufferOffset(offset));
  glVertexAttribDivisor(index, 1);
}

}  // namespace

// Handles are zero and textures_ is empty after Forget, so nothing here is deleted then. Otherwise
// the context that made them has to be current.
SceneRenderer::~SceneRenderer() {
  for (const auto& [picture, texture] : textures_)
    glDeleteTextures(1, &texture);
  for (GLuint texture : {white_, shadowMap_}) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
  for (GLuint buffer : {instances_, quad_, particleInstances_, decalInstances_}) {
    if (buffer != 0) glDeleteBuffers(1, &buffer);
  }
  for (GLuint vao : {particleVao_, decalVao_, skyVao_}) {
    if (vao != 0) glDeleteVertexArrays(1, &vao);
  }
}

bool SceneRenderer::Start(bool es) {
  const auto sources = SceneShaderSources(es);
  for (size_t i = 0; i < sources.size(); ++i) {
    // Stops at the first program that fails, before any buffer or texture has been made.
    if (!programs_[i].Build(sources[i].name, sources[i].vertex.c_str(), sources[i].fragment.c_str()))
      return false;
  }
  MakeBuffers();
  MakeShadowMap(2048);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A device that cannot render into the depth map fails the start, though Draw itself can do
  // without shadows when a later change of size fails.
  return shadowFramebuffer_ != 0;
}

void SceneRenderer::Forget() {
  for (GlProgram& each : programs_)
    each.Forget();
  meshes_.Forget();
  generated_.Forget();
  instances_ = quad_ = particleVao_ = particleInstances_ = decalVao_ = decalInstances_ = skyVao_ = 0;
  shadowMap_ = shadowFramebuffer_ = white_ = 0;
  // Zero differs from any size a list asks for, so no old size can pass for an existing map.
  shadowSize_ = 0;
  textures_.clear();
  pictureBytes_ = 0;
}

void SceneRenderer::MakeBuffers() {
  // Comes first because the meshes tie their instance attributes to this buffer. Later uploads
  // refill the same handle, so those attributes stay valid.
  glGenBuffers(1, &instances_);
  meshes_.Build(instances_);
  generated_.Build();

  // One quad from -1 to 1, drawn as a strip, for particles and marks.
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glGenBuffers(1, &particleInstances_);
  glGenBuffers(1, &decalInstances_);
  glGenVertexArrays(1, &particleVao_);
  glGenVertexArrays(1, &decalVao_);
  // Both vertex arrays take the corner from quad_ as attribute 0. It has no divisor, so it moves
  // on with each vertex while the other attributes move on with each instance.
  for (GLuint vao : {particleVao_, decalVao_}) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), BufferOffset(0));
  }
  // Marks are drawn in one call from the start of their buffer, so their attributes can be set
  // once here. Particles start at another offset for each kind, and DrawParticles sets theirs.
  glBindVertexArray(decalVao_);
  glBindBuffer(GL_ARRAY_BUFFER, decalInstances_);
  constexpr size_t kDecalStride = sizeof(engine::DecalInstance);
  InstanceAttribute(1, 4, offsetof(engine::DecalInstance, centreSize), kDecalStride);
  InstanceAttribute(2, 4, offsetof(engine::DecalInstance, normalKind), kDecalStride);
  InstanceAttribute(3, 4, offsetof(engine::DecalInstance, tangent), kDecalStride);
  InstanceAttribute(4, 4, offsetof(engine::DecalInstance, color), kDecalStride);
  // Holds no attributes: the sky draws without vertex data, but a core profile still wants a
  // vertex array bound.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(0);
}

// Replaces the old map, if there is one, and leaves framebuffer 0 bound, so callers have to bind
// their own target afterwards.
void SceneRenderer::MakeShadowMap(int size) {
  if (shadowMap_ != 0) glDeleteTextures(1, &shadowMap_);
  if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
  // Kept even when the framebuffer turns out incomplete; Draw then does not try the same size
  // again every frame.
  shadowSize_ = size;
  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // 16 bits are steps of about 2 mm over the shadowed depth, and half a 24-bit map's memory (8 MB at
  // 2048 squared rather than 16, which a phone feels).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a lookup return the result of comparing depths rather than the depth itself, and lets
  // the linear filter soften the edge between lit and shadowed texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  const GLenum none = GL_NONE;
  // There is no colour attachment, so drawing to and reading from colour are both switched off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // A handle of zero is the sign for "no shadows" that Draw and DrawSolids test.
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    shadowFramebuffer_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

size_t SceneRenderer::textureBytes() const {
  // The shadow map takes 2 bytes a texel, 8388608 bytes at 2048 squared. Vertex and instance
  // buffers are not counted.
  return generated_.bytes() + pictureBytes_ +
         static_cast<size_t>(shadowSize_) * static_cast<size_t>(shadowSize_) * 2;
}

GLuint SceneRenderer::TextureOf(const std::shared_ptr<const engine::Picture>& picture) {
  // Batches without a picture, or with an empty one, get the white texel, so the shader can sample
  // a texture in every case.
  if (!picture || picture->rgba().empty()) return white_;
  auto found = textures_.find(picture);
  if (found != textures_.end()) return found->second;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // Binds on whichever unit is active, so the caller has to select the picture unit first;
  // otherwise the upload would push out the shadow map or a material array.
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               picture->rgba().data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures_.emplace(picture, texture);
  // The smaller levels add about a third: 512 by 512 counts as 1048576 * 4 / 3 = 1398101 bytes.
  pictureBytes_ += static_cast<size_t>(picture->width()) * static_cast<size_t>(picture->height()) * 4 * 4 / 3;
  return texture;
}

void SceneRenderer::UploadInstances(const engine::RenderList& list) {
  staging_.clear();
  firsts_.clear();
  for (const engine::DrawBatch& batch : list.batches) {
    // Empty batches get an entry too, which keeps firsts_ in step with list.batches. Batches of 3,
    // 0 and 5 instances start at 0, 3 and 3.
    firsts_.push_back(staging_.size());
    staging_.insert(staging_.end(), batch.instances.begin(), batch.instances.end());
  }
  // The material number travels as a float in surface.x. Its layers are made now because Prepare
  // binds textures on the active unit, which would disturb the bindings DrawSolids sets up; for a
  // material already made the call returns at once.
  for (const engine::DrawInstance& instance : staging_)
    generated_.Prepare(static_cast<engine::SurfaceMaterial>(static_cast<int>(instance.surface.x)));
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Replacing the whole store each frame lets the driver hand out fresh memory instead of waiting
  // for draws that still read the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(engine::DrawInstance)),
               staging_.data(), GL_STREAM_DRAW);

  particleStaging_.clear();
  particleFirsts_.clear();
  for (const engine::ParticleBatch& batch : list.particles) {
    // DrawParticles looks up both this position and the batch by the number of the kind, so
    // list.particles has to be in the order of that enum.
    particleFirsts_.push_back(particleStaging_.size());
    particleStaging_.insert(particleStaging_.end(), batch.instances.begin(), batch.instances.end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(particleStaging_.size() * sizeof(engine::ParticleInstance)),
               particleStaging_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, decalInstances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.decals.size() * sizeof(engine::DecalInstance)),
               list.decals.data(), GL_STREAM_DRAW);
}

glm::mat4 SceneRenderer::LightViewProjection(const engine::RenderList& list) const {
  // The height is dropped so that looking up or down does not move the shadowed area. Straight up
  // or down leaves nothing to normalise, and a fixed direction takes over.
  const glm::vec3 forward(list.cameraForward.x, 0.0f, list.cameraForward.z);
  const glm::vec3 flat = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  // Puts the centre 24.5 ahead of the camera, since shadows behind it are mostly out of sight. The
  // box reaches 35 to each side of the centre.
  const glm::vec3 centre = list.cameraPosition + flat * (kShadowReach * 0.35f);
  const glm::vec3 direction = list.lightDirection;
  // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light uses z
  // instead.
  const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // lightDirection points the way the light travels and is taken to have length 1. The eye then
  // sits 70 before the centre, in the middle of the depth range of 0 to 140, so casters on both
  // sides of the centre fit in.
  const glm::mat4 view = glm::lookAt(centre - direction * kShadowReach, centre, up);
  const float half = kShadowReach * 0.5f;
  return glm::ortho(-half, half, -half, half, 0.0f, kShadowReach * 2.0f) * view;
}

void SceneRenderer::DrawShadows(const engine::RenderList& list, const glm::mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // Clearing obeys the depth mask and the scissor test, which Draw has set to let it through.
  glClear(GL_DEPTH_BUFFER_BIT);
  const GlProgram& depth = program(ShaderProgram::Depth);
  depth.Use();
  depth.Set("uLightViewProjection", lightViewProjection);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light; otherwise rounding would make lit
  // surfaces shadow themselves in stripes.
  glPolygonOffset(1.5f, 2.0f);
  for (size_t i = 0; i < list.batches.size(); ++i) {
    const engine::DrawBatch& batch = list.batches[i];
    if (!batch.castShadows || batch.instances.empty()) continue;
    // Counted together with the visible pass, so a batch that casts shadows adds its triangles and
    // its draw call twice in a frame.
    triangles_ += meshes_.Draw(batch.shape, batch.coarse, firsts_[i], batch.instances.size());
    ++drawCalls_;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the batches with depth writing on, which the later passes test against. The light matrix
// has to be the one DrawShadows used, or lookups would land in the wrong place of the map.
void SceneRenderer::DrawSolids(const engine::RenderList& list, const glm::mat4& lightViewProjection) {
  const GlProgram& lit = program(ShaderProgram::Lit);
  lit.Use();
  lit.Set("uViewProjection", list.projection * list.view);
  lit.Set("uLightViewProjection", lightViewProjection);
  lit.Set("uShadows", list.shadows && shadowFramebuffer_ != 0 ? 1 : 0);
  // The width of one texel in texture coordinates, 1/2048 for a map of 2048; the lower bound
  // avoids a division by zero.
  lit.Set("uShadowTexel", 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
  lit.Set("uSurfaceDetail", list.surfaceDetail ? 1 : 0);
  lit.Set("uLightDirection", list.lightDirection);
  lit.Set("uLightColor", LinearLight(list.lightColor));
  lit.Set("uSkyAmbient", Linear(list.ambient));
  lit.Set("uGroundAmbient", Linear(list.groundAmbient));
  lit.Set("uCamera", list.cameraPosition);
  lit.Set("uFogColor", Linear(list.fogColor));
  lit.Set("uFogStart", list.fogStart);
  lit.Set("uFogEnd", list.fogEnd);
  lit.Set("uExposure", list.exposure);
  std::array<glm::vec4, engine::RenderList::kMaxPointLights> places{};
  std::array<glm::vec3, engine::RenderList::kMaxPointLights> colours{};
  // Lights beyond kMaxPointLights are dropped in list order. The arrays are sent whole with zeros
  // in the unused places, and uPointCount says how many are real.
  const size_t count = std::min(list.pointLights.size(), places.size());
  for (size_t i = 0; i < count; ++i) {
    places[i] = glm::vec4(list.pointLights[i].position, list.pointLights[i].range);
    colours[i] = LinearLight(list.pointLights[i].color);
  }
  lit.Set("uPointCount", static_cast<int>(count));
  glUniform4fv(lit.Uniform("uPointPlaces"), static_cast<GLsizei>(places.size()), &places[0].x);
  glUniform3fv(lit.Uniform("uPointColors"), static_cast<GLsizei>(colours.size()), &colours[0].x);
  // Each sampler gets a unit of its own: OpenGL refuses a draw in which samplers of different
  // types share one.
  lit.Set("uPicture", 0);
  lit.Set("uShadowMap", 1);
  lit.Set("uDetail", 2);
  lit.Set("uNormals", 3);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D_ARRAY, generated_.detail());
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D_ARRAY, generated_.normals());
  for (size_t i = 0; i < list.batches.size(); ++i) {
    const engine::DrawBatch& batch = list.batches[i];
    if (batch.instances.empty()) continue;
    // Has to come before TextureOf, which may upload a new picture on the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOf(batch.picture));
    triangles_ += meshes_.Draw(batch.shape, batch.coarse, firsts_[i], batch.instances.size());
    ++drawCalls_;
  }
}

// Blends all marks over the solids in one call, in list order, so later ones lie on top. Draw has
// switched blending on and depth writing off.
void SceneRenderer::DrawDecals(const engine::RenderList& list, const glm::mat4& viewProjection,
                               glm::vec3 tint) {
  if (list.decals.empty()) return;
  const GlProgram& decals = program(ShaderProgram::Decals);
  decals.Use();
  decals.Set("uViewProjection", viewProjection);
  decals.Set("uTint", tint);
  decals.Set("uMarks", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, generated_.decals());
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Marks lie in the same plane as the surface beneath, where GL_LESS would reject or flicker; the
  // negative offset pulls them towards the viewer.
  glPolygonOffset(-1.0f, -2.0f);
  glBindVertexArray(decalVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.decals.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  triangles_ += 2 * list.decals.size();
  ++drawCalls_;
}

// Covers the screen with a single triangle after the solids, so that the depth test spares the
// work for covered pixels. Without a sky the background colour stays.
void SceneRenderer::DrawSky(const engine::RenderList& list, const glm::mat4& viewProjection) {
  if (!list.hasSky) return;
  const engine::SkyLook& sky = list.sky;
  // The local name hides the method of the same name, hence this->.
  const GlProgram& program = this->program(ShaderProgram::Sky);
  program.Use();
  program.Set("uScreenToWorld", glm::inverse(viewProjection));
  program.Set("uCamera", list.cameraPosition);
  program.Set("uSunDirection", -list.lightDirection);
  program.Set("uZenith", Linear(sky.zenith));
  program.Set("uHorizon", Linear(sky.horizon));
  program.Set("uGround", Linear(sky.ground));
  program.Set("uSun", Linear(sky.sun));
  // sunSize is the full width in degrees, so half of it is the angle from the centre to the rim: 2
  // degrees give cos(1) = 0.99985. A size of zero sends 2, which no cosine reaches, so no
  // direction falls inside the sun.
  program.Set("uSunCosine", sky.sunSize > 0.0f ? std::cos(glm::radians(sky.sunSize * 0.5f)) : 2.0f);
  program.Set("uCloudCover", sky.cloudCover);
  program.Set("uCloudColor", Linear(sky.cloudColor));
  glUniform2f(program.Uniform("uCloudOffset"), sky.cloudOffset.x, sky.cloudOffset.y);
  program.Set("uStars", sky.stars);
  program.Set("uExposure", list.exposure);
  program.Set("uClouds", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, generated_.clouds());
  // The cleared depth is the farthest one, and a sky drawn at that depth would fail GL_LESS. The
  // usual test is put back afterwards.
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
  ++triangles_;
  ++drawCalls_;
}

// Makes one instanced draw for each kind that has particles, in the order of kParticleOrder. That
// order decides what ends up on top, because particles write no depth.
void SceneRenderer::DrawParticles(const engine::RenderList& list, const glm::mat4& viewProjection,
                                  glm::vec3 tint) {
  if (particleStaging_.empty()) return;
  const GlProgram& particles = program(ShaderProgram::Particles);
  particles.Use();
  particles.Set("uViewProjection", viewProjection);
  particles.Set("uCamera", list.cameraPosition);
  // The camera's right and up, from the rows of the view.
  particles.Set("uCameraRight", glm::vec3(list.view[0][0], list.view[1][0], list.view[2][0]));
  particles.Set("uCameraUp", glm::vec3(list.view[0][1], list.view[1][1], list.view[2][1]));
  particles.Set("uSprites", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, generated_.sprites());
  glBindVertexArray(particleVao_);
  // Binding the vertex array does not bring this binding back, and InstanceAttribute reads from
  // whatever buffer is bound.
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  constexpr size_t kStride = sizeof(engine::ParticleInstance);
  for (const engine::ParticleKind kind : kParticleOrder) {
    const auto index = static_cast<size_t>(kind);
    const engine::ParticleBatch& batch = list.particles[index];
    if (batch.instances.empty()) continue;
    const engine::ParticleLook& look = engine::ParticleLook::Of(kind);
    // OpenGL ES 3.0 has no draw with a base instance, so the attributes are moved to where the
    // kind begins: with 10 particles before it, base is 10 * kStride.
    const size_t base = particleFirsts_[index] * kStride;
    InstanceAttribute(1, 4, base + offsetof(engine::ParticleInstance, centreSize), kStride);
    InstanceAttribute(2, 4, base + offsetof(engine::ParticleInstance, color), kStride);
    InstanceAttribute(3, 4, base + offsetof(engine::ParticleInstance, axis), kStride);
    particles.Set("uFacing", static_cast<int>(look.facing));
    particles.Set("uLayer", static_cast<float>(look.sprite));
    // Kinds that are not shaded keep their own colour whatever the light in the scene.
    particles.Set("uTint", look.shaded ? tint : glm::vec3(1.0f));
    // Additive kinds only brighten what is behind them; the others cover it by their alpha.
    glBlendFunc(GL_SRC_ALPHA, look.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.instances.size()));
    triangles_ += 2 * batch.instances.size();
    ++drawCalls_;
  }
}

// Fills the target with black without drawing a scene, and resets the counters so they do not
// report the previous frame.
void SceneRenderer::Clear(GLuint framebuffer, int width, int height) {
  drawCalls_ = 0;
  triangles_ = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // A depth mask left off would make the clear skip the depth buffer; the scissor test above would
  // limit it to a box.
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Renders one frame. State is set from scratch at the start because other drawing, such as the
// user interface, leaves culling and depth testing off. Without a camera only the background is
// cleared, though instances are still uploaded.
void SceneRenderer::Draw(const engine::RenderList& list, GLuint framebuffer, int width, int height) {
  drawCalls_ = 0;
  triangles_ = 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Faces turned away are skipped: closed shapes hide them anyway, and the software renderer would
  // shade them.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Comes before the shadow pass, which needs the new map. A size of zero or less keeps the
  // present one.
  if (list.shadowMapSize != shadowSize_ && list.shadowMapSize > 0) MakeShadowMap(list.shadowMapSize);
  UploadInstances(list);
  const glm::mat4 lightViewProjection = LightViewProjection(list);
  if (list.hasCamera && list.shadows && shadowFramebuffer_ != 0) DrawShadows(list, lightViewProjection);

  // Creating the map and the shadow pass both leave another framebuffer bound, and the shadow pass
  // also changes the viewport.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glClearColor(list.background.r, list.background.g, list.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.hasCamera) {
    const glm::mat4 viewProjection = list.projection * list.view;
    const glm::vec3 tint = SceneTint(list);
    DrawSolids(list, lightViewProjection);
    // From here on nothing writes depth: transparent things are tested against the solids but do
    // not hide each other.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawDecals(list, viewProjection, tint);
    // The sky is opaque, so it is drawn without blending, and before the particles, which have to
    // blend over it.
    glDisable(GL_BLEND);
    DrawSky(list, viewProjection);
    glEnable(GL_BLEND);
    // A particle's quad may turn either side to the camera, so neither may be skipped.
    glDisable(GL_CULL_FACE);
    DrawParticles(list, viewProjection, tint);
    // Put back so that a later clear reaches the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Leaves culling off, no vertex array bound and unit 0 active, so later code cannot change this
  // renderer's vertex arrays by accident.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace platform
