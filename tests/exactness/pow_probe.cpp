/*
 * Prints a hash of pow over many inputs like the engine's (a ratio of
 * distance to radius in [0, 1], a float falloff), for the test that
 * compares glibc's two builds of pow: when the hash does not change with
 * the FMA build turned off, that test would compare a build with itself.
 */
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main() {
  const int calls = 2000000;
  uint64_t state = 0x9e3779b97f4a7c15u, hash = 0xcbf29ce484222325u;
  for (int i = 0; i < calls; i++) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double distance = static_cast<double>(state >> 44), radius = 1048576.0;
    const float falloff = static_cast<float>((state >> 8 & 0xffff) + 1) / 4096.0f;
    const double value = std::pow(distance / radius, static_cast<double>(falloff));
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    hash = (hash ^ bits) * 0x100000001b3u;
  }
  std::printf("%d calls: %016" PRIx64 "\n", calls, hash);
  return 0;
}
