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
 *   beyond its reach need no work. Inside the reach, an out-of-range pixel
 *   gets a factor of exactly 0, and adding channel x 0 changes no sum (a sum
 *   starts at +0 and is never -0).
 * - A channel of 0 adds 0 x factor, which changes no sum while the factor
 *   is finite: with a finite strength and a falloff of 0 or more it always
 *   is, and such a source's zero channels are skipped.
 * - pow returns its base for an exponent of 1 and 1 for an exponent of 0.
 * - A point's distance depends only on n = dx^2 + dy^2, exact integers as
 *   long as the offsets are below 2^24; a curve's only on |table - row|. So
 *   a falloff that needs pow needs it once per distinct n or distance: the
 *   factors are cached per source, up to a size limit (above it, computed
 *   for each pixel).
 * - Writing the packed colour straight into the bitmap's row is what
 *   makecol and putpixel would do, under the conditions of direct_write.h.
 *
 * All scratch space is one allocation per call: fresh memory pages are
 * dear. Without it, the caller goes pixel by pixel.
 */
#include <allegro.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "direct_write.h"
#include "factor.h"
#include "gradient.h"
#include "render_paths.h"
#include "row_kernels.h"
#include "saturate.h"

namespace {

/* How a source's factors come about, row by row. */
enum ROW_KIND {
  ROW_FIXED, /* one factor everywhere: flat, unknown shapes, curves without a table */
  ROW_VLINE, /* one factor per column, the same in every row */
  ROW_HLINE, /* one factor per row */
  ROW_POINT, /* by the distance from the point */
  ROW_CURVE, /* by the distance from the curve's row in each column */
};

/* Factors by distance index (n for a point, |table - row| for a curve),
 * each computed the first time it is needed. */
struct FACTOR_CACHE {
  float *factor;
  uint8_t *known;
  int64_t size; /* 0 when the source has no cache */
};

struct ROW_SOURCE {
  const GRADIENT_SOURCE *source;
  ROW_KIND kind;
  double r, g, b;       /* negated for a subtracting source */
  bool linear;          /* falloff 1 and a finite strength: no pow, and the vector kernels */
  bool finite_factors;  /* a finite strength and a falloff of 0 or more: no factor is infinite or NaN */
  bool bounded;         /* offsets within reach are exact in float: columns and rows can be skipped */
  int32_t first, last;  /* the columns within reach */
  float fixed;          /* ROW_FIXED: the factor, when in range */
  bool fixed_in_range;  /* ROW_FIXED */
  float *column_factor; /* ROW_VLINE */
  bool small;           /* ROW_POINT, linear: every n within reach is below 2^24 */
  double *dx2;          /* ROW_POINT: squared column offsets */
  float *dx2_small;     /* ROW_POINT when small: the same in float */
  FACTOR_CACHE cache;   /* ROW_POINT and ROW_CURVE when pow is needed */
};

/* Radii up to this keep every offset within reach exact in float. */
const int64_t REACH_LIMIT = INT64_C(1) << 23;

/* Point radii up to this keep every n = dx^2 + dy^2 within reach below 2^24
 * (2 x 2896^2 < 2^24). */
const int32_t SMALL_POINT_LIMIT = 2896;

bool contributes(const GRADIENT_SOURCE *source) { return blends(source) && source->radius > 0; }

ROW_KIND kind_of(const GRADIENT_SOURCE *source, int32_t width) {
  switch (source->shape) {
    case SHAPE_POINT:
      return ROW_POINT;
    case SHAPE_HLINE:
      return ROW_HLINE;
    case SHAPE_VLINE:
      return ROW_VLINE;
    case SHAPE_CURVE:
      if (source->curve && source->curve->table && source->curve->width == width) return ROW_CURVE;
      return ROW_FIXED;
    default:
      return ROW_FIXED;
  }
}

bool is_linear(const GRADIENT_SOURCE *source) { return source->falloff == 1.0f && std::isfinite(source->strength); }

/* The factor at distance d; 0, which changes no sum, out of range. */
float factor_at(const GRADIENT_SOURCE *source, float d) {
  if (!in_range(d, source->radius)) return 0.0f;
  return falloff_factor(d, source->radius, source->falloff, source->strength);
}

/* The cache's entries: every n whose root can still round to the radius
 * (n < (radius + 1)^2) for a point, every distance up to the radius for a
 * curve; 0 when no pow is needed or that would pass FACTOR_CACHE_LIMIT. */
int64_t cache_size(const GRADIENT_SOURCE *source, ROW_KIND kind, bool linear) {
  if (linear || source->falloff == 0.0f) return 0;
  const int64_t reach = static_cast<int64_t>(source->radius) + 1;
  const int64_t size = kind == ROW_CURVE ? reach : kind == ROW_POINT ? reach * reach : 0;
  return size <= FACTOR_CACHE_LIMIT ? size : 0;
}

/* The factor at cache index, computed on first use from distance(index). */
template <typename Distance>
float cached_factor(const FACTOR_CACHE *cache, const GRADIENT_SOURCE *source, int64_t index, Distance distance) {
  if (!cache->known[index]) {
    cache->factor[index] = factor_at(source, distance(index));
    cache->known[index] = 1;
  }
  return cache->factor[index];
}

/* A point's distance from n = dx^2 + dy^2, as the plain path takes it.
 * __builtin_sqrt: the library's headers hide std::sqrt's built-in nature. */
float root_of(int64_t n) { return static_cast<float>(__builtin_sqrt(static_cast<double>(n))); }
float as_distance(int64_t d) { return static_cast<float>(d); }

struct ROW_STATE {
  ROW_SOURCE *sources;
  int32_t count;
  int32_t width;
  float *r, *g, *b; /* the row's channel sums */
  float *factor;    /* one source's factors for the row */
  uint32_t *pixels; /* the packed row, for writing directly */
  const ROW_KERNELS *kernels;
  PIXEL_PACKING packing;
  bool direct;
};

/* ---- Setting up each source once per call. */

void find_reach(ROW_SOURCE *rs, int32_t width) {
  const GRADIENT_SOURCE *source = rs->source;
  rs->first = 0;
  rs->last = width - 1;
  rs->bounded = source->radius <= REACH_LIMIT;
  if (!rs->bounded || (rs->kind != ROW_POINT && rs->kind != ROW_VLINE)) return;
  const int64_t low = static_cast<int64_t>(source->x) - source->radius;
  const int64_t high = static_cast<int64_t>(source->x) + source->radius;
  rs->first = static_cast<int32_t>(low < 0 ? 0 : low > width ? width : low);
  rs->last = static_cast<int32_t>(high >= width ? width - 1 : high < -1 ? -1 : high);
}

void set_up_source(ROW_SOURCE *rs, int32_t width) {
  const GRADIENT_SOURCE *source = rs->source;
  switch (rs->kind) {
    case ROW_FIXED: {
      const float d = gradient_distance(0, 0, source);
      rs->fixed_in_range = in_range(d, source->radius);
      rs->fixed = factor_at(source, d);
      break;
    }
    case ROW_VLINE:
      for (int32_t c = rs->first; c <= rs->last; c++)
        rs->column_factor[c] = factor_at(source, gradient_distance(c, 0, source));
      break;
    case ROW_POINT:
      for (int32_t c = 0; c < width; c++) {
        const float dx = static_cast<float>(static_cast<int64_t>(source->x) - c);
        if (rs->small)
          rs->dx2_small[c] = dx * dx; /* exact within reach */
        else
          rs->dx2[c] = static_cast<double>(dx) * dx;
      }
      break;
    default:
      break;
  }
  if (rs->cache.size > 0) memset(rs->cache.known, 0, static_cast<size_t>(rs->cache.size));
}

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

bool point_factors(const ROW_STATE *state, const ROW_SOURCE *rs, int32_t row) {
  const GRADIENT_SOURCE *source = rs->source;
  const int64_t dy_exact = static_cast<int64_t>(source->y) - row;
  if (rs->bounded && (dy_exact > source->radius || -dy_exact > source->radius)) return false;
  if (rs->first > rs->last) return false;
  const double dy = static_cast<float>(dy_exact);
  const double dy2 = dy * dy;
  const double *dx2 = rs->dx2;
  float *factor = state->factor;
  if (rs->small) {
    mirrored_factors(factor, source->x, rs->first, rs->last, [&](int32_t begin, int32_t end) {
      state->kernels->point_linear_small(factor, rs->dx2_small, static_cast<float>(dy2), source->radius,
                                         source->strength, begin, end);
    });
  } else if (rs->linear) {
    mirrored_factors(factor, source->x, rs->first, rs->last, [&](int32_t begin, int32_t end) {
      state->kernels->point_linear(factor, dx2, dy2, source->radius, source->strength, begin, end);
    });
  } else if (rs->cache.size > 0) {
    /* Within the reach n is an exact integer below 2^53. */
    const double size = static_cast<double>(rs->cache.size);
    mirrored_factors(factor, source->x, rs->first, rs->last, [&](int32_t begin, int32_t end) {
      for (int32_t c = begin; c < end; c++) {
        const double n = dx2[c] + dy2;
        factor[c] = n < size ? cached_factor(&rs->cache, source, static_cast<int64_t>(n), root_of) : 0.0f;
      }
    });
  } else {
    mirrored_factors(factor, source->x, rs->first, rs->last, [&](int32_t begin, int32_t end) {
      for (int32_t c = begin; c < end; c++)
        factor[c] = factor_at(source, static_cast<float>(__builtin_sqrt(dx2[c] + dy2)));
    });
  }
  return true;
}

void curve_factors(const ROW_STATE *state, const ROW_SOURCE *rs, int32_t row) {
  const GRADIENT_SOURCE *source = rs->source;
  const int32_t *table = source->curve->table;
  float *factor = state->factor;
  if (rs->linear) {
    state->kernels->curve_linear(factor, table, row, source->radius, source->strength, 0, state->width);
  } else if (rs->cache.size > 0) {
    for (int32_t c = 0; c < state->width; c++) {
      const int64_t d = distance_int64(table[c], row);
      factor[c] = d < rs->cache.size ? cached_factor(&rs->cache, source, d, as_distance) : 0.0f;
    }
  } else {
    for (int32_t c = 0; c < state->width; c++)
      factor[c] = factor_at(source, static_cast<float>(distance_int64(table[c], row)));
  }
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

/* Adds one source's contribution to the row's sums. */
void add_source(const ROW_STATE *state, const ROW_SOURCE *rs, int32_t row) {
  const ROW_KERNELS *k = state->kernels;
  const GRADIENT_SOURCE *source = rs->source;
  switch (rs->kind) {
    case ROW_FIXED:
      if (rs->fixed_in_range)
        k->add_constant(state->r, state->g, state->b, rs->fixed, rs->r, rs->g, rs->b, 0, state->width);
      break;
    case ROW_HLINE: {
      const float d = gradient_distance(0, row, source);
      if (in_range(d, source->radius))
        k->add_constant(state->r, state->g, state->b, factor_at(source, d), rs->r, rs->g, rs->b, 0, state->width);
      break;
    }
    case ROW_VLINE:
      add_factor_row(state, rs, rs->column_factor, rs->first, rs->last + 1);
      break;
    case ROW_POINT:
      if (point_factors(state, rs, row)) add_factor_row(state, rs, state->factor, rs->first, rs->last + 1);
      break;
    case ROW_CURVE:
      curve_factors(state, rs, row);
      add_factor_row(state, rs, state->factor, 0, state->width);
      break;
  }
}

/* ---- Writing a row: straight into memory, or through makecol and
 * putpixel. Either way the escape key is looked at after every pixel. */

void write_row(BITMAP *bitmap, const ROW_STATE *state, int32_t row) {
  const int32_t width = state->width;
  if (state->direct) {
    state->kernels->pack(state->pixels, state->r, state->g, state->b, state->packing.r_shift, state->packing.g_shift,
                         state->packing.b_shift, width);
    auto *line = reinterpret_cast<uint32_t *>(bitmap->line[row]);
    for (int32_t c = 0; c < width; c++) {
      line[c] = state->pixels[c];
      if (key[KEY_ESC]) return;
    }
    return;
  }
  for (int32_t c = 0; c < width; c++) {
    putpixel(bitmap, c, row,
             makecol(channel_value(state->r[c]), channel_value(state->g[c]), channel_value(state->b[c])));
    if (key[KEY_ESC]) return;
  }
}

/* ---- The scratch block. */

/* What render_by_rows knows of a source before any space is had. */
void describe_source(ROW_SOURCE *rs, const GRADIENT_SOURCE *source, int32_t width) {
  const double sign = blend_sign(source);
  rs->source = source;
  rs->kind = kind_of(source, width);
  rs->r = sign * source->r;
  rs->g = sign * source->g;
  rs->b = sign * source->b;
  rs->linear = is_linear(source);
  rs->finite_factors = std::isfinite(source->strength) && source->falloff >= 0.0f;
  rs->small = rs->kind == ROW_POINT && rs->linear && source->radius <= SMALL_POINT_LIMIT;
  rs->cache.size = cache_size(source, rs->kind, rs->linear);
  find_reach(rs, width);
}

bool add_size(size_t *total, size_t count, size_t unit) {
  size_t bytes;
  return !__builtin_mul_overflow(count, unit, &bytes) && !__builtin_add_overflow(*total, bytes, total);
}

/* The block's parts, each a count of its own unit. */
struct SCRATCH_SIZES {
  size_t sources, doubles, floats, words, bytes;
};

bool add_source_sizes(SCRATCH_SIZES *sizes, const ROW_SOURCE &rs, size_t w) {
  const size_t cached = static_cast<size_t>(rs.cache.size);
  sizes->sources++;
  return (rs.kind != ROW_POINT || rs.small || add_size(&sizes->doubles, w, 1)) &&
         (!rs.small || add_size(&sizes->floats, w, 1)) && (rs.kind != ROW_VLINE || add_size(&sizes->floats, w, 1)) &&
         add_size(&sizes->floats, cached, 1) && add_size(&sizes->bytes, cached, 1);
}

/* Everything the call needs, in one allocation: the source records, then
 * doubles, floats, packed pixels and bytes, each suitably aligned. Fills
 * state; returns the block, or none when it cannot be had. */
void *allocate_scratch(ROW_STATE *state, const GRADIENT_LIST *list, int32_t width) {
  const size_t w = static_cast<size_t>(width);
  SCRATCH_SIZES sizes = {0, 0, 4 * w, w, 0}; /* the row's three sums and one source's factors; the packed row */
  const GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (!contributes(source)) continue;
    ROW_SOURCE rs;
    describe_source(&rs, source, width);
    if (!add_source_sizes(&sizes, rs, w)) return nullptr;
  }
  size_t total = 0;
  if (!add_size(&total, sizes.sources, sizeof(ROW_SOURCE)) || !add_size(&total, sizes.doubles, sizeof(double)) ||
      !add_size(&total, sizes.floats, sizeof(float)) || !add_size(&total, sizes.words, sizeof(uint32_t)) ||
      !add_size(&total, sizes.bytes, 1))
    return nullptr;
  void *block = malloc(total);
  if (!block) return nullptr;

  state->sources = static_cast<ROW_SOURCE *>(block);
  state->count = static_cast<int32_t>(sizes.sources);
  double *next_double = reinterpret_cast<double *>(state->sources + sizes.sources);
  float *next_float = reinterpret_cast<float *>(next_double + sizes.doubles);
  uint32_t *next_word = reinterpret_cast<uint32_t *>(next_float + sizes.floats);
  uint8_t *next_byte = reinterpret_cast<uint8_t *>(next_word + sizes.words);
  state->r = next_float;
  state->g = next_float + w;
  state->b = next_float + 2 * w;
  state->factor = next_float + 3 * w;
  next_float += 4 * w;
  state->pixels = next_word;

  ROW_SOURCE *rs = state->sources;
  source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) {
    if (!contributes(source)) continue;
    describe_source(rs, source, width);
    rs->dx2 = nullptr;
    rs->dx2_small = nullptr;
    rs->column_factor = nullptr;
    if (rs->small) {
      rs->dx2_small = next_float;
      next_float += w;
    } else if (rs->kind == ROW_POINT) {
      rs->dx2 = next_double;
      next_double += w;
    }
    if (rs->kind == ROW_VLINE) {
      rs->column_factor = next_float;
      next_float += w;
    }
    rs->cache.factor = next_float;
    rs->cache.known = next_byte;
    next_float += rs->cache.size;
    next_byte += rs->cache.size;
    rs++;
  }
  return block;
}

}  // namespace

int64_t factor_cache_entries(const GRADIENT_SOURCE *source, int32_t width) {
  return contributes(source) ? cache_size(source, kind_of(source, width), is_linear(source)) : 0;
}

int render_by_rows(BITMAP *bitmap, const GRADIENT_LIST *list, int32_t width, int32_t first_row, int32_t end_row,
                   int32_t row_step) {
  if (width <= 0 || first_row >= end_row) return 0;
  ROW_STATE state;
  void *scratch = allocate_scratch(&state, list, width);
  if (!scratch) return -1;
  state.width = width;
  state.kernels = row_kernels();
  state.direct = can_write_directly(bitmap, &state.packing) != 0;
  for (int32_t i = 0; i < state.count; i++) set_up_source(&state.sources[i], width);

  for (int32_t row = first_row; row < end_row; row += row_step) {
    memset(state.r, 0, 3 * static_cast<size_t>(width) * sizeof(float));
    for (int32_t i = 0; i < state.count; i++) add_source(&state, &state.sources[i], row);
    write_row(bitmap, &state, row);
  }
  free(scratch);
  return 0;
}
