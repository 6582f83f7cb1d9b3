/*
 * Writes scenes whose picture the last bit of a power decides: one point
 * light, seen from the picture's top-left pixel, whose red channel there
 * changes if pow(d / radius, falloff) is taken one ulp higher or lower.
 * Found by a search, not by chance (random scenes never meet one): for a
 * random place, radius, falloff and colour, the strength is walked float
 * by float from where the channel crosses a whole number. Every build of
 * the engine (with or without a fused multiply-add, arm64, WebAssembly,
 * any number of threads) must draw these exactly alike.
 *
 *   straddle_scenes FOLDER COUNT SEED
 *
 * Prints each scene's path.
 */
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "factor.h"
#include "gradient.h"

namespace {

/* splitmix64: the same numbers from every compiler. */
struct Numbers {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint64_t>(n)); }
};

/* The red channel at the light's distance d for a power p, as the engine
 * makes it. */
int channel(double p, float strength, int32_t red) {
  const float factor = static_cast<float>((1.0 - p) * static_cast<double>(strength));
  return channel_value(add_scaled(0.0f, red, factor));
}

struct LIGHT {
  int32_t x, y, radius, red;
  float falloff, strength;
};

/* The light's distance from pixel (0, 0), as the engine measures it. */
float corner_distance(const LIGHT &light) {
  GRADIENT_SOURCE source{};
  source.shape = SHAPE_POINT;
  source.x = light.x;
  source.y = light.y;
  return gradient_distance(0, 0, &source);
}

/* The light's power at pixel (0, 0), or none (-1) out of its reach. */
double corner_power(const LIGHT &light) {
  const float d = corner_distance(light);
  return in_range(d, light.radius) ? power(static_cast<double>(d) / light.radius, light.falloff) : -1.0;
}

/* Whether the pixel (0, 0) of the light changes with a power one ulp off. */
bool straddles(const LIGHT &light) {
  const double p = corner_power(light);
  if (p < 0.0) return false;
  const int drawn = channel(p, light.strength, light.red);
  return drawn != channel(std::nextafter(p, 0.0), light.strength, light.red) ||
         drawn != channel(std::nextafter(p, 2.0), light.strength, light.red);
}

/* A light found by the search, or one with red 0 after tries in vain.
 * The factor's float F decides the channel; red F crosses the whole
 * number K between two neighbouring floats, and (1 - p) strength rounds
 * to the one or the other by where it lies from their midpoint M. A
 * strength of M / (1 - p) puts it within a float's step of M; a power p
 * near 1 makes its last bit count the more, 2^-53 / (1 - p) of it. */
LIGHT search(Numbers *numbers) {
  for (long tries = 0; tries < 100000000; tries++) {
    LIGHT light;
    light.x = numbers->below(200) + 1;
    light.y = numbers->below(200) + 1;
    light.red = numbers->below(254) + 2;
    light.falloff = static_cast<float>(numbers->below(2048) + 1) / 256.0f;
    light.radius = static_cast<int32_t>(std::ceil(corner_distance(light))) + numbers->below(3);
    const double p = corner_power(light);
    if (!(p >= 0.0 && p < 1.0) || 1.0 - p > 0x1p-6) continue;
    const int whole = numbers->below(light.red - 1) + 1;
    float high = static_cast<float>(static_cast<double>(whole) / light.red);
    while (channel(0.0, high, light.red) >= whole) high = std::nextafter(high, 0.0f);
    while (channel(0.0, high, light.red) < whole) high = std::nextafter(high, 2.0f);
    const float low = std::nextafter(high, 0.0f);
    const double middle = (static_cast<double>(low) + static_cast<double>(high)) / 2.0;
    float strength = static_cast<float>(middle / (1.0 - p));
    for (int step = 0; step < 3; step++, strength = std::nextafter(strength, 1e30f)) {
      light.strength = strength;
      if (straddles(light)) return light;
    }
  }
  return LIGHT{0, 0, 0, 0, 0.0f, 0.0f};
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: straddle_scenes FOLDER COUNT SEED\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int count = atoi(argv[2]);
  Numbers numbers{strtoull(argv[3], nullptr, 10)};
  for (int i = 0; i < count; i++) {
    const LIGHT light = search(&numbers);
    if (light.red == 0) {
      fprintf(stderr, "straddle_scenes: no scene found after many tries\n");
      return 1;
    }
    const std::string path = folder + "/straddle-" + std::to_string(i) + ".toml";
    FILE *file = fopen(path.c_str(), "w");
    if (!file) {
      perror(path.c_str());
      return 1;
    }
    fprintf(file,
            "# The red channel of pixel (0, 0) changes with the power's last bit.\n"
            "width = %d\nheight = %d\n\n[[source]]\nshape = \"point\"\nx = %d\ny = %d\nradius = %d\n"
            "falloff = %.9g\nstrength = %.9g\ncolor = [%d, 0, 0]\n",
            light.x + 1, light.y + 1, light.x, light.y, light.radius, static_cast<double>(light.falloff),
            static_cast<double>(light.strength), light.red);
    fclose(file);
    printf("%s\n", path.c_str());
  }
  return 0;
}
