/*
 * The row kernels for WebAssembly SIMD (128 bits: two doubles or four
 * floats a step), written with its intrinsics: the compiler's vectoriser
 * makes little of the plain loops for this unit (it converts between
 * float and double a lane at a time). Each step handles four columns,
 * each lane with the very operations of row_kernels.inc, in its order;
 * the columns past the last whole step are left to the baseline kernels.
 */
#include <wasm_simd128.h>

#include "row_kernels.h"

namespace {

constexpr int32_t STEP = 4;

void set_sums(float *__restrict r, float *__restrict g, float *__restrict b, float red, float green, float blue,
              int32_t width) {
  for (int32_t c = 0; c < width; c++) {
    r[c] = red;
    g[c] = green;
    b[c] = blue;
  }
}

/* The last column, from begin, up to which whole steps reach. */
int32_t steps_end(int32_t begin, int32_t end) { return end - begin < STEP ? begin : end - (end - begin) % STEP; }

/* Four floats as two pairs of doubles, and back (each rounded to nearest). */
v128_t low_doubles(v128_t floats) { return wasm_f64x2_promote_low_f32x4(floats); }
v128_t high_doubles(v128_t floats) {
  return wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(floats, floats, 2, 3, 2, 3));
}
v128_t to_floats(v128_t low, v128_t high) {
  return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(low), wasm_f32x4_demote_f64x2_zero(high), 0, 1, 4, 5);
}

/* A double rounded to float and back, as static_cast<float> does. */
v128_t through_float(v128_t doubles) { return low_doubles(wasm_f32x4_demote_f64x2_zero(doubles)); }

/* sum + channel x factor, rounded to float once, for four columns. */
v128_t add_product(v128_t sum, v128_t factor_low, v128_t factor_high, v128_t channel) {
  const v128_t low = wasm_f64x2_add(wasm_f64x2_mul(channel, factor_low), low_doubles(sum));
  const v128_t high = wasm_f64x2_add(wasm_f64x2_mul(channel, factor_high), high_doubles(sum));
  return to_floats(low, high);
}

void add_factors(float *__restrict r, float *__restrict g, float *__restrict b, const float *__restrict factor,
                 double red, double green, double blue, int32_t begin, int32_t end) {
  const v128_t red2 = wasm_f64x2_splat(red), green2 = wasm_f64x2_splat(green), blue2 = wasm_f64x2_splat(blue);
  const int32_t last = steps_end(begin, end);
  for (int32_t c = begin; c < last; c += STEP) {
    const v128_t f = wasm_v128_load(factor + c);
    const v128_t f_low = low_doubles(f), f_high = high_doubles(f);
    wasm_v128_store(r + c, add_product(wasm_v128_load(r + c), f_low, f_high, red2));
    wasm_v128_store(g + c, add_product(wasm_v128_load(g + c), f_low, f_high, green2));
    wasm_v128_store(b + c, add_product(wasm_v128_load(b + c), f_low, f_high, blue2));
  }
  row_kernels_baseline.add_factors(r, g, b, factor, red, green, blue, last, end);
}

void add_channel(float *__restrict sum, const float *__restrict factor, double channel, int32_t begin, int32_t end) {
  const v128_t channel2 = wasm_f64x2_splat(channel);
  const int32_t last = steps_end(begin, end);
  for (int32_t c = begin; c < last; c += STEP) {
    const v128_t f = wasm_v128_load(factor + c);
    wasm_v128_store(sum + c, add_product(wasm_v128_load(sum + c), low_doubles(f), high_doubles(f), channel2));
  }
  row_kernels_baseline.add_channel(sum, factor, channel, last, end);
}

/* sum + a product made once, rounded to float, for four columns. */
v128_t add_made(v128_t sum, v128_t product) {
  return to_floats(wasm_f64x2_add(product, low_doubles(sum)), wasm_f64x2_add(product, high_doubles(sum)));
}

void add_constant(float *__restrict r, float *__restrict g, float *__restrict b, float factor, double red, double green,
                  double blue, int32_t begin, int32_t end) {
  const double f = factor;
  const v128_t red_f = wasm_f64x2_splat(red * f), green_f = wasm_f64x2_splat(green * f),
               blue_f = wasm_f64x2_splat(blue * f);
  const int32_t last = steps_end(begin, end);
  for (int32_t c = begin; c < last; c += STEP) {
    wasm_v128_store(r + c, add_made(wasm_v128_load(r + c), red_f));
    wasm_v128_store(g + c, add_made(wasm_v128_load(g + c), green_f));
    wasm_v128_store(b + c, add_made(wasm_v128_load(b + c), blue_f));
  }
  row_kernels_baseline.add_constant(r, g, b, factor, red, green, blue, last, end);
}

/* The linear factor of two distances: (1 - d / radius) x strength x (1 or
 * 0), in double, as linear_factor in row_kernels.inc. */
struct LINEAR {
  v128_t one, radius, strength;
};

LINEAR linear_source(double radius, double strength) {
  return {wasm_f64x2_splat(1.0), wasm_f64x2_splat(radius), wasm_f64x2_splat(strength)};
}

v128_t linear_factor(v128_t d, const LINEAR &k) {
  const v128_t in_range = wasm_v128_and(wasm_f64x2_le(d, k.radius), k.one);
  return wasm_f64x2_mul(wasm_f64x2_mul(wasm_f64x2_sub(k.one, wasm_f64x2_div(d, k.radius)), k.strength), in_range);
}

void point_linear(float *__restrict factor, const double *__restrict dx2, double dy2, double radius, double strength,
                  int32_t begin, int32_t end) {
  const LINEAR k = linear_source(radius, strength);
  const v128_t dy2_2 = wasm_f64x2_splat(dy2);
  const int32_t last = steps_end(begin, end);
  for (int32_t c = begin; c < last; c += STEP) {
    const v128_t d_low = through_float(wasm_f64x2_sqrt(wasm_f64x2_add(wasm_v128_load(dx2 + c), dy2_2)));
    const v128_t d_high = through_float(wasm_f64x2_sqrt(wasm_f64x2_add(wasm_v128_load(dx2 + c + 2), dy2_2)));
    wasm_v128_store(factor + c, to_floats(linear_factor(d_low, k), linear_factor(d_high, k)));
  }
  row_kernels_baseline.point_linear(factor, dx2, dy2, radius, strength, last, end);
}

void point_linear_small(float *__restrict factor, const float *__restrict dx2, float dy2, double radius,
                        double strength, int32_t begin, int32_t end) {
  const LINEAR k = linear_source(radius, strength);
  const v128_t dy2_4 = wasm_f32x4_splat(dy2);
  const int32_t last = steps_end(begin, end);
  for (int32_t c = begin; c < last; c += STEP) {
    const v128_t d = wasm_f32x4_sqrt(wasm_f32x4_add(wasm_v128_load(dx2 + c), dy2_4));
    wasm_v128_store(factor + c, to_floats(linear_factor(low_doubles(d), k), linear_factor(high_doubles(d), k)));
  }
  row_kernels_baseline.point_linear_small(factor, dx2, dy2, radius, strength, last, end);
}

void curve_linear(float *__restrict factor, const int32_t *__restrict table, int64_t row, double radius,
                  double strength, int32_t begin, int32_t end) {
  const LINEAR k = linear_source(radius, strength);
  const v128_t y = wasm_f64x2_splat(static_cast<double>(row));
  const int32_t last = steps_end(begin, end);
  for (int32_t c = begin; c < last; c += STEP) {
    const v128_t rows = wasm_v128_load(table + c);
    const v128_t rows_high = wasm_i32x4_shuffle(rows, rows, 2, 3, 2, 3);
    const v128_t d_low = through_float(wasm_f64x2_abs(wasm_f64x2_sub(wasm_f64x2_convert_low_i32x4(rows), y)));
    const v128_t d_high = through_float(wasm_f64x2_abs(wasm_f64x2_sub(wasm_f64x2_convert_low_i32x4(rows_high), y)));
    wasm_v128_store(factor + c, to_floats(linear_factor(d_low, k), linear_factor(d_high, k)));
  }
  row_kernels_baseline.curve_linear(factor, table, row, radius, strength, last, end);
}

/* channel() of row_kernels.inc: the larger of the sum and 0 (a NaN gives
 * 0), the smaller of that and 255, truncated. */
v128_t channel(v128_t sum) {
  const v128_t positive = wasm_v128_and(sum, wasm_f32x4_gt(sum, wasm_f32x4_splat(0.0f)));
  const v128_t top = wasm_f32x4_splat(255.0f);
  return wasm_i32x4_trunc_sat_f32x4(wasm_v128_bitselect(positive, top, wasm_f32x4_lt(positive, top)));
}

void pack(uint32_t *__restrict pixel, const float *__restrict r, const float *__restrict g, const float *__restrict b,
          int r_shift, int g_shift, int b_shift, int32_t width) {
  const int32_t last = steps_end(0, width);
  for (int32_t c = 0; c < last; c += STEP) {
    const v128_t red = wasm_i32x4_shl(channel(wasm_v128_load(r + c)), static_cast<uint32_t>(r_shift));
    const v128_t green = wasm_i32x4_shl(channel(wasm_v128_load(g + c)), static_cast<uint32_t>(g_shift));
    const v128_t blue = wasm_i32x4_shl(channel(wasm_v128_load(b + c)), static_cast<uint32_t>(b_shift));
    wasm_v128_store(pixel + c, wasm_v128_or(wasm_v128_or(red, green), blue));
  }
  if (last < width)
    row_kernels_baseline.pack(pixel + last, r + last, g + last, b + last, r_shift, g_shift, b_shift, width - last);
}

}  // namespace

/* The power kernels would call a software fused multiply-add (WebAssembly has
 * none) and cost more than pow: the row path calls pow. */
extern const ROW_KERNELS row_kernels_simd128 = {
    "WebAssembly SIMD", set_sums,     add_factors, add_channel, add_constant, point_linear,
    point_linear_small, curve_linear, nullptr,     nullptr,     pack,
};
