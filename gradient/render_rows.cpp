/*
 * The row-by-row render path, the fast one. For each row, each source in
 * list order adds its factors to the whole row's three channel sums; then
 * the row is packed and written. It gives the plain pixel-by-pixel path's
 * picture bit for bit because of these equalities (each tested against the
 * plain reference renderer in tests/engine/reference_test.cpp, on every
 * vector unit, threaded, and beside each table's size limit):
 *
 * - Column c's sums see the same operations in the same order as in the
 *   plain path: the sources' contributions in list order, each rounded as
 *   there (factor.h, row_kernels.h).
 * - A source out of range leaves the sums as they are, so columns and rows
 *   beyond its reach need no work: for a point, beyond the chord of its
 *   circle of radius + 1 in each row; for a curve, beyond the spans of
 *   columns whose curve rows all lie farther than the radius. Inside the
 *   reach, an out-of-range pixel gets a factor of exactly 0, and adding
 *   channel x 0 changes no sum (a sum starts at +0 and is never -0).
 * - Until the first source that varies along a row, the row's sums are one
 *   value, found once.
 * - A channel of 0 adds 0 x factor, which changes no sum while the factor
 *   is finite: with a finite strength and a falloff of 0 or more it always
 *   is, and such a source's zero channels are skipped.
 * - pow returns its base for an exponent of 1 and 1 for an exponent of 0.
 * - A point's distance depends only on n = dx^2 + dy^2, exact integers as
 *   long as the offsets are below 2^24; a curve's only on |table - row|. So
 *   a falloff that needs pow needs it once per distinct n or distance: the
 *   factors are cached, up to a size limit per source and a budget per call
 *   (beyond them, computed for each pixel). A factor depends only on the
 *   index, the radius, the falloff and the strength, so sources alike share
 *   a cache, and all threads share every cache. The rows as far below a
 *   point as others are above it have the same n, column for column: the
 *   first thread to make such a row's factors keeps them for the other.
 * - A curve's distances are whole numbers. Where the picture is big enough
 *   for it to pay, its factors at every distance up to the radius are found
 *   before the first row (by the power kernels and factor_at, as below), and
 *   each row's factors are lookups in that table.
 * - Where the vector unit has the power kernels (row_kernels.h), a point's
 *   or a curve's factor of a falloff other than 1 comes from
 *   fast_power.h, which gives the very float factor_at gives or, where it
 *   cannot be sure, says so, and then the kernel computes it as factor_at
 *   does. Such sources need no cache.
 * - Writing the packed colour straight into the bitmap's row is what
 *   makecol and putpixel would do, under the conditions of pixel_target.h.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fast_power.h"
#include "gradient.h"
#include "pixel_target.h"
#include "render_paths.h"
#include "row_kernels.h"
#include "row_plan.h"
#include "saturate.h"

using namespace row_path;

namespace {

/* One thread's scratch: a row at a time. */
struct ROW_STATE {
  const ROW_SOURCE *sources;
  int32_t count;
  int32_t width;
  int64_t left, top;    /* the picture's column and row of the bitmap's first */
  float *r, *g, *b;     /* the row's channel sums */
  float *factor;        /* one source's factors for the row */
  uint32_t *pixels;     /* the packed row, for writing directly */
  double *dx2;          /* a point's squared offsets, when it has no table */
  float *dx2_small;     /* the same in float */
  float *column_factor; /* a vertical line's factors, when it has no table */
  int32_t *curve_rows;  /* a curve's rows, when it has no table */
  const ROW_KERNELS *kernels;
  const PIXEL_TARGET *target;
  ROW_CANCEL cancel;
};

/* ---- One source's factors for one row. Each returns false when the source
 * leaves the whole row alone. */

/* A point's row is symmetric about its column: columns first to last get
 * their factors from compute(begin, end), except that a column whose mirror
 * lies to its left within the reach takes the mirror's factor, bit for bit
 * the same (the same |dx|, so the same n). */
template <typename Compute>
void mirrored_factors(float *factor, int64_t x, int32_t first, int32_t last, Compute compute) {
  const int64_t left_last = x < last ? x : last;
  if (left_last < first) {
    compute(first, last + 1);
    return;
  }
  compute(first, static_cast<int32_t>(left_last) + 1);
  const int64_t mirrored_last = 2 * x - first < last ? 2 * x - first : last;
  for (int64_t c = left_last + 1; c <= mirrored_last; c++) factor[c] = factor[2 * x - c];
  if (mirrored_last < last) compute(static_cast<int32_t>(mirrored_last) + 1, last + 1);
}

/* A bounded point's columns in row dy from it that may be in range: n =
 * dx^2 + dy^2 at most (radius + 1)^2. Beyond them the root of n passes
 * radius + 1, a float at most 2^23 + 1, and so does its float. */
void point_chord(const ROW_SOURCE *rs, int64_t dy, int64_t left, int32_t *first, int32_t *last) {
  const int64_t reach = static_cast<int64_t>(rs->source->radius) + 1;
  const int64_t room = reach * reach - dy * dy; /* exact: below 2^47 */
  auto half = static_cast<int64_t>(std::sqrt(static_cast<double>(room)));
  while (half * half > room) half--;
  while ((half + 1) * (half + 1) <= room) half++;
  const int64_t x = rs->source->x - left; /* within 2^33 of 0 */
  const int64_t low = std::max<int64_t>(rs->first, x - half), high = std::min<int64_t>(rs->last, x + half);
  *first = static_cast<int32_t>(low <= high ? low : rs->first);
  *last = static_cast<int32_t>(low <= high ? high : rs->first - 1);
}

/* A point's factors in row dy_exact from it, in the columns first to last
 * of factor. */
void compute_point_factors(const ROW_STATE *state, const ROW_SOURCE *rs, int64_t dy_exact, int32_t first, int32_t last,
                           float *factor) {
  const GRADIENT_SOURCE *source = rs->source;
  const double dy = static_cast<float>(dy_exact);
  const double dy2 = dy * dy;
  const double *dx2 = rs->dx2;
  const float *dx2_small = rs->dx2_small;
  if (!dx2 && !dx2_small) {
    fill_dx2(rs, state->dx2, state->dx2_small, state->left, first, last + 1);
    dx2 = state->dx2;
    dx2_small = state->dx2_small;
  }
  if (rs->small) {
    mirrored_factors(factor, source->x - state->left, first, last, [&](int32_t begin, int32_t end) {
      state->kernels->point_linear_small(factor, dx2_small, static_cast<float>(dy2), source->radius, source->strength,
                                         begin, end);
    });
  } else if (rs->linear) {
    mirrored_factors(factor, source->x - state->left, first, last, [&](int32_t begin, int32_t end) {
      state->kernels->point_linear(factor, dx2, dy2, source->radius, source->strength, begin, end);
    });
  } else if (rs->fast_power) {
    mirrored_factors(factor, source->x - state->left, first, last, [&](int32_t begin, int32_t end) {
      state->kernels->point_power(factor, dx2, dy2, source->radius, source->strength, source->falloff, begin, end);
    });
  } else if (rs->cache.size > 0) {
    /* Within the reach n is an exact integer below 2^53. */
    const double size = static_cast<double>(rs->cache.size);
    mirrored_factors(factor, source->x - state->left, first, last, [&](int32_t begin, int32_t end) {
      for (int32_t c = begin; c < end; c++) {
        const double n = dx2[c] + dy2;
        factor[c] = n < size ? cached_factor(&rs->cache, source, static_cast<int64_t>(n), root_of) : 0.0f;
      }
    });
  } else {
    mirrored_factors(factor, source->x - state->left, first, last, [&](int32_t begin, int32_t end) {
      for (int32_t c = begin; c < end; c++)
        factor[c] = factor_at(source, static_cast<float>(__builtin_sqrt(dx2[c] + dy2)));
    });
  }
}

/* The kept factors of the rows distance rows from the point's own, when
 * it keeps them, and their state. */
float *mirror_row(const ROW_STATE *state, const ROW_SOURCE *rs, int64_t distance, uint8_t **row_state) {
  if (distance < 1 || distance > rs->mirror_count) return nullptr;
  *row_state = &rs->mirror_state[distance - 1];
  return rs->mirror_rows + (distance - 1) * static_cast<int64_t>(state->width);
}

/* A point's factors for row, in the columns *first to *last, which it may
 * narrow, at *factors; false when it leaves the whole row alone. The rows
 * as far above the point as below it have the same factors, column for
 * column (the same n), and the second of them takes the first's. */
bool point_factors(const ROW_STATE *state, const ROW_SOURCE *rs, int64_t row, int32_t *first, int32_t *last,
                   const float **factors) {
  const GRADIENT_SOURCE *source = rs->source;
  const int64_t dy_exact = source->y - row;
  if (rs->bounded && (dy_exact > source->radius || -dy_exact > source->radius)) return false;
  *first = rs->first;
  *last = rs->last;
  if (rs->bounded) point_chord(rs, dy_exact, state->left, first, last);
  if (*first > *last) return false;
  uint8_t *row_state = nullptr;
  float *kept = mirror_row(state, rs, dy_exact < 0 ? -dy_exact : dy_exact, &row_state);
  if (kept && __atomic_load_n(row_state, __ATOMIC_ACQUIRE) == 2) {
    *factors = kept;
    return true;
  }
  /* The first thread here keeps the row as it makes it; any other makes
   * its own. */
  uint8_t free_row = 0;
  const bool keeping =
      kept && __atomic_compare_exchange_n(row_state, &free_row, uint8_t{1}, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
  float *factor = keeping ? kept : state->factor;
  compute_point_factors(state, rs, dy_exact, *first, *last, factor);
  if (keeping) __atomic_store_n(row_state, uint8_t{2}, __ATOMIC_RELEASE);
  *factors = factor;
  return true;
}

/* A curve's factors in the columns begin to end - 1. */
void curve_factors(const ROW_STATE *state, const ROW_SOURCE *rs, int64_t row, int32_t begin, int32_t end) {
  const GRADIENT_SOURCE *source = rs->source;
  const int32_t *table = rs->curve_rows;
  if (!table) {
    fill_curve_rows(state->curve_rows, source->curve, state->width, state->left);
    table = state->curve_rows;
  }
  float *factor = state->factor;
  if (rs->linear) {
    state->kernels->curve_linear(factor, table, row, source->radius, source->strength, begin, end);
  } else if (rs->distance_entries > 0) {
    const float *by_distance = rs->distance_factor;
    const int64_t entries = rs->distance_entries; /* by_distance[entries] is 0 */
    for (int32_t c = begin; c < end; c++) {
      const int64_t d = distance_int64(table[c], row);
      factor[c] = by_distance[d < entries ? d : entries];
    }
  } else if (rs->fast_power) {
    state->kernels->curve_power(factor, table, row, source->radius, source->strength, source->falloff, begin, end);
  } else if (rs->cache.size > 0) {
    for (int32_t c = begin; c < end; c++) {
      const int64_t d = distance_int64(table[c], row);
      factor[c] = d < rs->cache.size ? cached_factor(&rs->cache, source, d, as_distance) : 0.0f;
    }
  } else {
    for (int32_t c = begin; c < end; c++)
      factor[c] = factor_at(source, static_cast<float>(distance_int64(table[c], row)));
  }
}

/* Narrows [*begin, *end) to the spans of columns within a curve's reach
 * from row: beyond them, every column's distance is a whole number above
 * the radius, and so is its float while the radius is bounded. */
void curve_reach(const ROW_SOURCE *rs, int64_t row, int32_t width, int32_t *begin, int32_t *end) {
  const int64_t radius = rs->source->radius;
  int32_t first = -1, last = -1;
  for (int32_t span = 0; span * CURVE_SPAN_COLUMNS < width; span++) {
    if (row - rs->curve_span[2 * span + 1] > radius || rs->curve_span[2 * span] - row > radius) continue;
    if (first < 0) first = span;
    last = span;
  }
  *begin = first < 0 ? 0 : first * CURVE_SPAN_COLUMNS;
  *end = first < 0 ? 0 : std::min(width, (last + 1) * CURVE_SPAN_COLUMNS);
}

/* Adds a row of factors to the sums. A channel of 0 adds 0 x factor, an
 * exact zero that changes no sum, as long as the factor is finite: such
 * channels are skipped for sources whose factors always are. */
void add_factor_row(const ROW_STATE *state, const ROW_SOURCE *rs, const float *factor, int32_t begin, int32_t end) {
  const ROW_KERNELS *k = state->kernels;
  if (!rs->finite_factors || (rs->r != 0.0 && rs->g != 0.0 && rs->b != 0.0)) {
    k->add_factors(state->r, state->g, state->b, factor, rs->r, rs->g, rs->b, begin, end);
    return;
  }
  if (rs->r != 0.0) k->add_channel(state->r, factor, rs->r, begin, end);
  if (rs->g != 0.0) k->add_channel(state->g, factor, rs->g, begin, end);
  if (rs->b != 0.0) k->add_channel(state->b, factor, rs->b, begin, end);
}

/* Whether a source is the same all along a row. */
bool is_constant_along_rows(const ROW_SOURCE *rs) { return rs->kind == ROW_FIXED || rs->kind == ROW_HLINE; }

/* Such a source's factor in row; false when it is out of range there. */
bool row_constant_factor(const ROW_SOURCE *rs, int64_t row, float *factor) {
  if (rs->kind == ROW_FIXED) {
    *factor = rs->fixed;
    return rs->fixed_in_range;
  }
  const float d = source_distance(rs->source, 0, row, nullptr);
  *factor = factor_at(rs->source, d);
  return in_range(d, rs->source->radius);
}

/* Adds one source's contribution to the row's sums; row is the picture's. */
void add_source(const ROW_STATE *state, const ROW_SOURCE *rs, int64_t row) {
  const ROW_KERNELS *k = state->kernels;
  float constant;
  switch (rs->kind) {
    case ROW_FIXED:
    case ROW_HLINE:
      if (row_constant_factor(rs, row, &constant))
        k->add_constant(state->r, state->g, state->b, constant, rs->r, rs->g, rs->b, 0, state->width);
      break;
    case ROW_VLINE:
      if (rs->column_factor) {
        add_factor_row(state, rs, rs->column_factor, rs->first, rs->last + 1);
      } else {
        fill_column_factors(state->column_factor, rs, state->left);
        add_factor_row(state, rs, state->column_factor, rs->first, rs->last + 1);
      }
      break;
    case ROW_POINT: {
      int32_t first, last;
      const float *factors;
      if (point_factors(state, rs, row, &first, &last, &factors)) add_factor_row(state, rs, factors, first, last + 1);
      break;
    }
    case ROW_CURVE: {
      /* Only the spans of columns within reach of the row (curve_reach). */
      int32_t begin = 0, end = state->width;
      if (rs->curve_span) curve_reach(rs, row, state->width, &begin, &end);
      if (begin >= end) break;
      curve_factors(state, rs, row, begin, end);
      add_factor_row(state, rs, state->factor, begin, end);
      break;
    }
  }
}

/* Sets the row's sums to what the sources before the first one that
 * varies along the row make of them: one value for every column, found
 * once, as add_constant would find it in each. Returns that source's
 * index. */
int32_t start_sums(const ROW_STATE *state, int64_t row) {
  float r = 0.0f, g = 0.0f, b = 0.0f, factor;
  int32_t i = 0;
  for (; i < state->count && is_constant_along_rows(&state->sources[i]); i++) {
    const ROW_SOURCE *rs = &state->sources[i];
    if (!row_constant_factor(rs, row, &factor)) continue;
    r = add_scaled(r, rs->r, factor);
    g = add_scaled(g, rs->g, factor);
    b = add_scaled(b, rs->b, factor);
  }
  state->kernels->set_sums(state->r, state->g, state->b, r, g, b, state->width);
  return i;
}

/* ---- Writing a row: packed and stored, or through makecol and putpixel.
 * Either way the cancel function is asked after every pixel. */

void write_row(const ROW_STATE *state, int32_t row) {
  const PIXEL_TARGET *target = state->target;
  const int32_t width = state->width;
  if (writes_directly(target)) {
    state->kernels->pack(state->pixels, state->r, state->g, state->b, target->r_shift, target->g_shift, target->b_shift,
                         width);
    target_store_row(target, row, state->pixels, state->cancel);
    return;
  }
  for (int32_t c = 0; c < width; c++) {
    target->put_pixel(target, c, row, channel_value(state->r[c]), channel_value(state->g[c]),
                      channel_value(state->b[c]));
    if (row_cut(state->cancel)) return;
  }
}

}  // namespace

int render_by_rows(const PIXEL_TARGET *target, const ROW_PLAN *plan, int32_t first_row, int32_t end_row,
                   int32_t row_step, const ROW_CANCEL &cancel) {
  const int32_t width = plan->width;
  if (first_row >= end_row) return 0;
  /* The row's three sums, one source's factors, the fallback tables and
   * the packed row. */
  const size_t w = static_cast<size_t>(width);
  size_t total = 0;
  if (!add_size(&total, w, sizeof(double)) || !add_size(&total, 6 * w, sizeof(float)) ||
      !add_size(&total, 2 * w, sizeof(uint32_t)))
    return -1;
  void *scratch = malloc(total);
  if (!scratch) return -1;
  ROW_STATE state;
  state.sources = plan->sources;
  state.count = plan->count;
  state.width = width;
  state.dx2 = static_cast<double *>(scratch);
  float *floats = reinterpret_cast<float *>(state.dx2 + w);
  state.r = floats;
  state.g = floats + w;
  state.b = floats + 2 * w;
  state.factor = floats + 3 * w;
  state.dx2_small = floats + 4 * w;
  state.column_factor = floats + 5 * w;
  state.pixels = reinterpret_cast<uint32_t *>(floats + 6 * w);
  state.curve_rows = reinterpret_cast<int32_t *>(state.pixels + w);
  state.left = plan->origin.left;
  state.top = plan->origin.top;
  state.kernels = row_kernels();
  state.target = target;
  state.cancel = cancel;

  for (int32_t row = first_row; row < end_row; row += row_step) {
    for (int32_t i = start_sums(&state, state.top + row); i < state.count; i++)
      add_source(&state, &state.sources[i], state.top + row);
    write_row(&state, row);
  }
  free(scratch);
  return 0;
}
