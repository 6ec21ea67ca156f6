// Draws the game's icon, a crosshair on a dark tile, as PNG files of the sizes the build asks for:
// make-icon OUTPUT_FOLDER SIZE... writes OUTPUT_FOLDER/SIZE.png for each size.
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Colour {
  float r, g, b, a;
};

// Lays `top` over `bottom` ("over" compositing of straight colours).
Colour Over(const Colour& top, const Colour& bottom) {
  const float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// Distance from the point to a square of half side `half` with corners rounded by `radius`, centred
// on (0.5, 0.5); negative inside.
float RoundedSquare(float x, float y, float half, float radius) {
  const float dx = std::abs(x - 0.5f) - half + radius;
  const float dy = std::abs(y - 0.5f) - half + radius;
  const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
  return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

// The icon's colour at a point of the unit square.
Colour At(float x, float y) {
  const float fromCentre = std::hypot(x - 0.5f, y - 0.5f);
  Colour colour{0, 0, 0, 0};
  if (RoundedSquare(x, y, 0.47f, 0.12f) < 0) {
    const float shade = 0.16f + 0.08f * (1 - y);  // lighter at the top
    colour = {shade * 0.8f, shade * 1.0f, shade * 1.25f, 1};
  }
  const Colour orange{0.95f, 0.55f, 0.16f, 1};
  const bool ring = std::abs(fromCentre - 0.27f) < 0.035f;
  const float dx = std::abs(x - 0.5f);
  const float dy = std::abs(y - 0.5f);
  const bool tick = (dx < 0.025f && dy > 0.11f && dy < 0.4f) || (dy < 0.025f && dx > 0.11f && dx < 0.4f);
  if (ring || tick) colour = Over(orange, colour);
  if (fromCentre < 0.045f) colour = Over({0.9f, 0.22f, 0.16f, 1}, colour);
  return colour;
}

// Each pixel is the mean of a grid of samples, so that the edges are smooth at every size.
std::vector<uint8_t> Draw(int size) {
  constexpr int kSamples = 6;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      std::array<float, 4> sum{};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = At((px + (sx + 0.5f) / kSamples) / size, (py + (sy + 0.5f) / kSamples) / size);
          sum[0] += c.r * c.a;
          sum[1] += c.g * c.a;
          sum[2] += c.b * c.a;
          sum[3] += c.a;
        }
      }
      uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      const float alpha = sum[3] / (kSamples * kSamples);
      for (int channel = 0; channel < 3; ++channel) {
        const float straight = sum[3] > 0 ? sum[channel] / sum[3] : 0;
        out[channel] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
      }
      out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make-icon OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "make-icon: a size from 8 to 1024, got '%s'\n", argv[i]);
      return 2;
    }
    const std::vector<uint8_t> pixels = Draw(size);
    const std::string file = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
    if (stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) == 0) {
      std::fprintf(stderr, "make-icon: %s cannot be written\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
