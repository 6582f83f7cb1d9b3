/*
 * Fuzz target for the gradient engine: the input is read as a sequence of
 * engine calls with any arguments (degrees 0..16, scales 0 and negative,
 * NaN and infinite coefficients, any source fields, bitmaps from 0x0 to
 * 64x64 drawn on any vector unit and up to three threads, the escape key
 * going up and down). Built with libFuzzer under the address and
 * undefined-behaviour sanitizers; the same file replays a corpus in the
 * ordinary sanitized build (replay_main.cpp).
 */
#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "gradient.h"
#include "row_kernels.h"

namespace {

/* Takes values from the front of the input; zeros once it runs out. */
class ByteReader {
 public:
  ByteReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }

  uint8_t byte() {
    if (size_ == 0) return 0;
    size_--;
    return *data_++;
  }
  uint32_t u32() {
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) value = value << 8 | byte();
    return value;
  }
  int32_t in_range(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(u32() % (static_cast<uint32_t>(high - low) + 1));
  }
  /* Small values mostly, the ends of the range sometimes. */
  int32_t any_int() {
    switch (byte() % 8) {
      case 0:
        return std::numeric_limits<int32_t>::min();
      case 1:
        return std::numeric_limits<int32_t>::max();
      case 2:
      case 3:
        return static_cast<int32_t>(u32());
      default:
        return in_range(-1000, 1000);
    }
  }
  double any_double() {
    switch (byte() % 8) {
      case 0:
        return std::numeric_limits<double>::quiet_NaN();
      case 1:
        return byte() % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
      case 2: {
        uint64_t bits = static_cast<uint64_t>(u32()) << 32 | u32();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      default:
        return in_range(-4000, 4000) / 1000.0;
    }
  }
  float any_float() { return static_cast<float>(any_double()); }

 private:
  const uint8_t *data_;
  size_t size_;
};

const int kCurves = 4;
const int32_t kMaxWidth = 4096;

struct Session {
  GRADIENT_LIST list;
  GRADIENT_CURVE *curves[kCurves] = {}; /* the caller's curves, not yet in the list */
};

/* curve_create reads only degree + 1 of the coefficients passed. */
GRADIENT_CURVE *create_curve(ByteReader *in) {
  int32_t degree = in->byte() % 20 == 0 ? -in->in_range(1, 3) : in->in_range(0, 16);
  int32_t scale = in->byte() % 4 == 0 ? 0 : in->any_int();
  int32_t x_offset = in->any_int();
  int32_t y_offset = in->any_int();
  double c[17];
  for (double &value : c) value = in->any_double();
  return curve_create(degree, scale, x_offset, y_offset, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9],
                      c[10], c[11], c[12], c[13], c[14], c[15], c[16]);
}

void add_source(Session *s, ByteReader *in) {
  int32_t shape = in->byte() % 8 == 0 ? in->any_int() : in->in_range(0, 4);
  int32_t blend = in->byte() % 8 == 0 ? in->any_int() : in->in_range(0, 1);
  float strength = in->any_float();
  float falloff = in->any_float();
  int32_t x = in->any_int(), y = in->any_int();
  int32_t r = in->any_int(), g = in->any_int(), b = in->any_int();
  int32_t radius = in->any_int();
  int slot = in->byte() % (kCurves + 1);
  GRADIENT_CURVE *curve = slot < kCurves ? s->curves[slot] : nullptr;
  if (gradient_list_add(&s->list, shape, blend, strength, falloff, x, y, r, g, b, radius, curve) == 0 && curve)
    s->curves[slot] = nullptr; /* the list owns it now */
}

/* A render of the whole picture or of a view anywhere, on any vector unit
 * the processor has, on one to three threads. */
void render(Session *s, ByteReader *in) {
  int32_t w = in->in_range(0, 64);
  int32_t h = in->byte() % 4 == 0 ? 1 : in->in_range(0, 64);
  force_vector_unit(in->in_range(-1, VECTOR_UNIT_COUNT - 1));
  int32_t threads = in->in_range(1, 3);
  BITMAP *bitmap = create_bitmap_ex(32, w, h);
  if (in->byte() % 2)
    gradient_render_view(bitmap, &s->list, in->any_int(), in->any_int(), threads);
  else
    gradient_render_threads(bitmap, &s->list, threads);
  if (bitmap) destroy_bitmap(bitmap);
  force_vector_unit(-1);
}

void run(Session *s, ByteReader *in) {
  while (!in->empty()) {
    int slot = in->byte() % kCurves;
    switch (in->byte() % 9) {
      case 0:
        curve_destroy(s->curves[slot]);
        s->curves[slot] = create_curve(in);
        break;
      case 1:
        curve_set_width(s->curves[slot], in->byte() % 8 == 0 ? in->any_int() % kMaxWidth : in->in_range(0, 300));
        break;
      case 2:
        curve_update(s->curves[slot]);
        break;
      case 3:
      case 4:
        add_source(s, in);
        break;
      case 5:
        render(s, in);
        break;
      case 6:
        gradient_list_clear(&s->list);
        break;
      case 7:
        curve_destroy(s->curves[slot]);
        s->curves[slot] = nullptr;
        break;
      case 8:
        key[KEY_ESC] = static_cast<char>(in->byte() % 2);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) abort();
  set_color_depth(32);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Session s;
  gradient_list_init(&s.list);
  ByteReader in(data, size);
  run(&s, &in);
  gradient_list_clear(&s.list);
  for (GRADIENT_CURVE *curve : s.curves) curve_destroy(curve);
  key[KEY_ESC] = 0;
  return 0;
}
