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
 *   makecol and putpixel would do, under the conditions of direct_write.h.
 *
 * A call makes one plan (row_plan_create: the sources' records, tables,
 * caches and kept rows, in three allocations) that its threads share, and
 * each thread one block of scratch rows: fresh memory pages are dear.
 * Without them, the caller goes pixel by pixel.
 */
#include <allegro.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "direct_write.h"
#include "factor.h"
#include "fast_power.h"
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
 * each computed the first time any thread needs it. Threads share a cache:
 * an entry's bits are published before its flag (release), and read after
 * it (acquire); two threads that both find it missing store the same bits. */
struct FACTOR_CACHE {
  uint32_t *factor; /* the float's bits */
  uint8_t *known;
  int64_t size; /* 0 when the source has no cache */
};

struct ROW_SOURCE {
  const GRADIENT_SOURCE *source;
  ROW_KIND kind;
  double r, g, b;      /* negated for a subtracting source */
  bool linear;         /* falloff 1 and a finite strength: no pow, and the vector kernels */
  bool fast_power;     /* another falloff above 0, finite, and a finite strength: pow mostly in the kernels */
  bool finite_factors; /* a finite strength and a falloff of 0 or more: no factor is infinite or NaN */
  bool bounded;        /* offsets within reach are exact in float: columns and rows can be skipped */
  int32_t first, last; /* the columns within reach */
  float fixed;         /* ROW_FIXED: the factor, when in range */
  bool fixed_in_range; /* ROW_FIXED */
  bool small;          /* ROW_POINT, linear: every n within reach is below 2^24 */
  /* Tables made once per call and shared by the threads; none when the
   * call's table budget is spent, and then made per row instead. */
  float *column_factor; /* ROW_VLINE */
  double *dx2;          /* ROW_POINT: squared column offsets */
  float *dx2_small;     /* ROW_POINT when small: the same in float */
  int32_t *curve_rows;  /* ROW_CURVE: the curve's row at each column (the record's table, or the call's own) */
  int32_t *curve_span;  /* ROW_CURVE, bounded, with curve_rows: the least and greatest of them in each span of
                           CURVE_SPAN_COLUMNS columns */
  /* ROW_POINT of a falloff other than 1: the factors of the rows 1 to
   * mirror_count rows from its own, kept by the first thread that makes
   * them for the row as far on the other side (mirror_state: 0 not yet,
   * 1 being kept, 2 kept; a row each). */
  float *mirror_rows;
  uint8_t *mirror_state;
  int64_t mirror_count;
  FACTOR_CACHE cache; /* ROW_POINT and ROW_CURVE when pow is needed; shared by sources alike */
  /* ROW_CURVE when pow is needed: the factor at each distance 0 to radius,
   * all found before the first row, and a 0 after them; none (0 entries)
   * when the picture is too small for it to pay. */
  float *distance_factor;
  int64_t distance_entries;
  /* While the plan is made: */
  bool has_table;           /* within the table budget */
  const ROW_SOURCE *leader; /* the first in list order of the sources alike, whose cache this one shares */
};

/* A curve's distances are whole numbers, and a table of its factors by
 * distance makes a row's factors lookups. It is filled before the first
 * row, so it has to pay: at most this many entries, and a quarter of the
 * picture's pixels. */
const int64_t DISTANCE_TABLE_LIMIT = FACTOR_CACHE_LIMIT;

/* A curve's columns are looked at in spans of this many: a row leaves
 * alone every span whose rows all lie farther than the radius. */
const int32_t CURVE_SPAN_COLUMNS = 64;

/* Radii up to this keep every offset within reach exact in float. */
const int64_t REACH_LIMIT = INT64_C(1) << 23;

/* Point radii up to this keep every n = dx^2 + dy^2 within reach below 2^24
 * (2 x 2896^2 < 2^24). */
const int32_t SMALL_POINT_LIMIT = 2896;

bool contributes(const GRADIENT_SOURCE *source) { return blends(source) && source->radius > 0; }

ROW_KIND kind_of(const GRADIENT_SOURCE *source, int32_t width, const PICTURE_ORIGIN *origin) {
  switch (source->shape) {
    case SHAPE_POINT:
      return ROW_POINT;
    case SHAPE_HLINE:
      return ROW_HLINE;
    case SHAPE_VLINE:
      return ROW_VLINE;
    case SHAPE_CURVE:
      if (source->curve && origin->own_curve_rows) return ROW_CURVE;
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

/* The entries of a curve's table of factors by distance: 0 to radius, and
 * 0 when it would not pay (see DISTANCE_TABLE_LIMIT) or the kernels are
 * as quick (falloff 1). */
int64_t distance_entries(const GRADIENT_SOURCE *source, ROW_KIND kind, bool linear, int64_t pixels) {
  if (kind != ROW_CURVE || linear) return 0;
  const int64_t entries = static_cast<int64_t>(source->radius) + 1;
  return entries <= DISTANCE_TABLE_LIMIT && entries <= pixels / 4 ? entries : 0;
}

/* The factor at cache index, computed on first use from distance(index). */
template <typename Distance>
float cached_factor(const FACTOR_CACHE *cache, const GRADIENT_SOURCE *source, int64_t index, Distance distance) {
  float factor;
  if (__atomic_load_n(&cache->known[index], __ATOMIC_ACQUIRE)) {
    const uint32_t bits = __atomic_load_n(&cache->factor[index], __ATOMIC_RELAXED);
    memcpy(&factor, &bits, sizeof factor);
    return factor;
  }
  factor = factor_at(source, distance(index));
  uint32_t bits;
  memcpy(&bits, &factor, sizeof bits);
  __atomic_store_n(&cache->factor[index], bits, __ATOMIC_RELAXED);
  __atomic_store_n(&cache->known[index], uint8_t{1}, __ATOMIC_RELEASE);
  return factor;
}

/* A point's distance from n = dx^2 + dy^2, as the plain path takes it.
 * __builtin_sqrt: the library's headers hide std::sqrt's built-in nature. */
float root_of(int64_t n) { return static_cast<float>(__builtin_sqrt(static_cast<double>(n))); }
float as_distance(int64_t d) { return static_cast<float>(d); }

}  // namespace

/* What every thread of a call shares: the sources as the row path sees
 * them, their tables and their caches. */
struct ROW_PLAN {
  ROW_SOURCE *sources;
  int32_t count;
  int32_t width;
  PICTURE_ORIGIN origin;
  size_t table_bytes; /* of the shared tables */
  size_t cache_bytes; /* of the caches */
  void *block;        /* the tables and caches, one allocation (the records are the plan's own) */
  void *mirror_block; /* the points' kept rows, when they have any */
};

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
  PIXEL_PACKING packing;
  bool direct;
  ROW_CANCEL cancel;
};

/* ---- Setting up each source once per call. */

void find_reach(ROW_SOURCE *rs, int32_t width, int64_t left) {
  const GRADIENT_SOURCE *source = rs->source;
  rs->first = 0;
  rs->last = width - 1;
  rs->bounded = source->radius <= REACH_LIMIT;
  if (!rs->bounded || (rs->kind != ROW_POINT && rs->kind != ROW_VLINE)) return;
  const int64_t low = source->x - left - source->radius;
  const int64_t high = source->x - left + source->radius;
  rs->first = static_cast<int32_t>(low < 0 ? 0 : low > width ? width : low);
  rs->last = static_cast<int32_t>(high >= width ? width - 1 : high < -1 ? -1 : high);
}

void fill_column_factors(float *column_factor, const ROW_SOURCE *rs, int64_t left) {
  for (int32_t c = rs->first; c <= rs->last; c++)
    column_factor[c] = factor_at(rs->source, source_distance(rs->source, left + c, 0, nullptr));
}

void fill_curve_rows(int32_t *rows, const GRADIENT_CURVE *curve, int32_t width, int64_t left) {
  for (int32_t c = 0; c < width; c++) rows[c] = curve_row_at(curve, left + c);
}

/* A point's squared column offsets, in float when it is small (exact
 * within reach), else in double. */
void fill_dx2(const ROW_SOURCE *rs, double *dx2, float *dx2_small, int64_t left, int32_t begin, int32_t end) {
  for (int32_t c = begin; c < end; c++) {
    const float dx = static_cast<float>(rs->source->x - (left + c));
    if (rs->small)
      dx2_small[c] = dx * dx;
    else
      dx2[c] = static_cast<double>(dx) * dx;
  }
}

/* A curve's factor at each distance of its table, as factor_at gives it,
 * by the power kernel where the unit has it. The kernel measures distances
 * from a row, so each block of distances is a block of columns 0, 1, 2...
 * seen from a row that far above them. */
void fill_distance_factors(const ROW_SOURCE *rs, const ROW_KERNELS *kernels) {
  const GRADIENT_SOURCE *source = rs->source;
  float *factor = rs->distance_factor;
  if (rs->fast_power) {
    const int32_t block = 1024;
    int32_t columns[block];
    for (int32_t i = 0; i < block; i++) columns[i] = i;
    for (int64_t start = 0; start < rs->distance_entries; start += block) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(block, rs->distance_entries - start));
      kernels->curve_power(factor + start, columns, -start, source->radius, source->strength, source->falloff, 0, n);
    }
  } else {
    for (int64_t d = 0; d < rs->distance_entries; d++) factor[d] = factor_at(source, static_cast<float>(d));
  }
  factor[rs->distance_entries] = 0.0f;
}

/* The least and greatest row of each span of columns. */
void fill_curve_spans(int32_t *span, const int32_t *rows, int32_t width) {
  for (int32_t first = 0; first < width; first += CURVE_SPAN_COLUMNS, span += 2) {
    const auto range = std::minmax_element(rows + first, rows + std::min(width, first + CURVE_SPAN_COLUMNS));
    span[0] = *range.first;
    span[1] = *range.second;
  }
}

void set_up_source(ROW_SOURCE *rs, int32_t width, const PICTURE_ORIGIN *origin) {
  const GRADIENT_SOURCE *source = rs->source;
  switch (rs->kind) {
    case ROW_FIXED: {
      const float d = gradient_distance(0, 0, source);
      rs->fixed_in_range = in_range(d, source->radius);
      rs->fixed = factor_at(source, d);
      break;
    }
    case ROW_VLINE:
      if (rs->column_factor) fill_column_factors(rs->column_factor, rs, origin->left);
      break;
    case ROW_POINT:
      if (rs->dx2 || rs->dx2_small) fill_dx2(rs, rs->dx2, rs->dx2_small, origin->left, 0, width);
      break;
    case ROW_CURVE:
      if (!origin->own_curve_rows)
        rs->curve_rows = source->curve->table;
      else if (rs->has_table)
        fill_curve_rows(rs->curve_rows, source->curve, width, origin->left);
      if (rs->curve_rows && rs->curve_span) fill_curve_spans(rs->curve_span, rs->curve_rows, width);
      if (rs->distance_entries > 0) fill_distance_factors(rs, row_kernels());
      break;
    default:
      break;
  }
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

/* ---- Writing a row: straight into memory, or through makecol and
 * putpixel. Either way the cancel function is asked after every pixel. */

void write_row(BITMAP *bitmap, const ROW_STATE *state, int32_t row) {
  const int32_t width = state->width;
  if (state->direct) {
    state->kernels->pack(state->pixels, state->r, state->g, state->b, state->packing.r_shift, state->packing.g_shift,
                         state->packing.b_shift, width);
    auto *line = reinterpret_cast<uint32_t *>(bitmap->line[row]);
    for (int32_t c = 0; c < width; c++) {
      line[c] = state->pixels[c];
      if (row_cut(state->cancel)) return;
    }
    return;
  }
  for (int32_t c = 0; c < width; c++) {
    putpixel(bitmap, c, row,
             makecol(channel_value(state->r[c]), channel_value(state->g[c]), channel_value(state->b[c])));
    if (row_cut(state->cancel)) return;
  }
}

/* ---- The plan, shared by the threads. */

/* What render_by_rows knows of a source before any space is had. */
void describe_source(ROW_SOURCE *rs, const GRADIENT_SOURCE *source, int32_t width, int32_t height,
                     const PICTURE_ORIGIN *origin) {
  const double sign = blend_sign(source);
  rs->source = source;
  rs->kind = kind_of(source, width, origin);
  rs->r = sign * source->r;
  rs->g = sign * source->g;
  rs->b = sign * source->b;
  rs->linear = is_linear(source);
  /* Where the vector unit has the power kernels, they beat a cache's
   * lookups, one at a time, as well as pow. */
  rs->fast_power = !rs->linear && std::isfinite(source->strength) && source->falloff > 0.0f &&
                   source->falloff <= FAST_POWER_MAX_FALLOFF && row_kernels()->point_power != nullptr &&
                   (rs->kind == ROW_POINT || rs->kind == ROW_CURVE);
  rs->finite_factors = std::isfinite(source->strength) && source->falloff >= 0.0f;
  rs->small = rs->kind == ROW_POINT && rs->linear && source->radius <= SMALL_POINT_LIMIT;
  rs->distance_entries = distance_entries(source, rs->kind, rs->linear, int64_t{width} * height);
  rs->distance_factor = nullptr;
  rs->cache.size = rs->fast_power || rs->distance_entries > 0 ? 0 : cache_size(source, rs->kind, rs->linear);
  rs->cache.factor = nullptr;
  rs->cache.known = nullptr;
  rs->column_factor = nullptr;
  rs->dx2 = nullptr;
  rs->dx2_small = nullptr;
  rs->curve_rows = nullptr;
  rs->curve_span = nullptr;
  rs->mirror_rows = nullptr;
  rs->mirror_state = nullptr;
  rs->has_table = false;
  rs->leader = rs;
  find_reach(rs, width, origin->left);
  /* Rows on both sides of a bounded point's own within the bitmap and its
   * reach. */
  const int64_t above = source->y - origin->top, below = origin->top + height - 1 - source->y;
  const int64_t pairs = std::min<int64_t>({above, below, source->radius});
  rs->mirror_count = rs->kind == ROW_POINT && rs->bounded && !rs->linear && pairs > 0 ? pairs : 0;
}

/* Whether a curve gets spans: where its rows are known for the whole call. */
bool has_curve_spans(const ROW_SOURCE &rs, const PICTURE_ORIGIN *origin) {
  return rs.kind == ROW_CURVE && rs.bounded && (rs.has_table || !origin->own_curve_rows);
}

/* The least and greatest row of each span: two numbers a span. */
size_t curve_span_count(size_t w) { return 2 * ((w + CURVE_SPAN_COLUMNS - 1) / CURVE_SPAN_COLUMNS); }

/* The bytes of a source's shared table. */
size_t table_bytes(const ROW_SOURCE &rs, size_t w, const PICTURE_ORIGIN *origin) {
  if (rs.kind == ROW_VLINE) return w * sizeof(float);
  if (rs.kind == ROW_CURVE && origin->own_curve_rows) return w * sizeof(int32_t);
  if (rs.kind == ROW_POINT) return w * (rs.small ? sizeof(float) : sizeof(double));
  return 0;
}

/* The bytes of a curve's table of factors by distance, the 0 after it
 * included. */
size_t distance_table_bytes(const ROW_SOURCE &rs) {
  return rs.distance_entries > 0 ? static_cast<size_t>(rs.distance_entries + 1) * sizeof(float) : 0;
}

/* Decides which curves get their tables of factors by distance within
 * FACTOR_CACHE_BUDGET, in list order; those beyond it may still have
 * caches. Returns the tables' total bytes. */
size_t choose_distance_tables(ROW_SOURCE *sources, int32_t count) {
  size_t total = 0;
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    const size_t bytes = distance_table_bytes(*rs);
    if (bytes == 0) continue;
    if (total + bytes <= FACTOR_CACHE_BUDGET) {
      total += bytes;
    } else {
      rs->distance_entries = 0;
      rs->cache.size = rs->fast_power ? 0 : cache_size(rs->source, rs->kind, rs->linear);
    }
  }
  return total;
}

/* The bytes of a cache of size entries: a factor and a flag each. */
size_t cache_bytes(int64_t size) { return static_cast<size_t>(size) * (sizeof(uint32_t) + 1); }

/* Sources whose factors are the same function of the same index can share
 * a cache: the same way of measuring, radius, falloff and strength (the
 * floats compared bit for bit). */
bool same_factors(const ROW_SOURCE &a, const ROW_SOURCE &b) {
  return a.kind == b.kind && a.source->radius == b.source->radius &&
         memcmp(&a.source->falloff, &b.source->falloff, sizeof(float)) == 0 &&
         memcmp(&a.source->strength, &b.source->strength, sizeof(float)) == 0;
}

bool factors_before(const ROW_SOURCE *a, const ROW_SOURCE *b) {
  if (a->kind != b->kind) return a->kind < b->kind;
  if (a->source->radius != b->source->radius) return a->source->radius < b->source->radius;
  int order = memcmp(&a->source->falloff, &b->source->falloff, sizeof(float));
  if (order == 0) order = memcmp(&a->source->strength, &b->source->strength, sizeof(float));
  if (order == 0) return a < b; /* list order within a group */
  return order < 0;
}

/* Decides which sources get caches within budget bytes. Sources
 * alike share one, held by their leader: the first of them in list order.
 * Leaders get theirs in list order while the budget lasts; the sources of
 * a leader without one compute every factor (cache.size 0). Returns the
 * caches' total bytes; order is space for count pointers. */
size_t choose_caches(ROW_SOURCE *sources, int32_t count, ROW_SOURCE **order, size_t budget) {
  int32_t cached = 0;
  for (int32_t i = 0; i < count; i++)
    if (sources[i].cache.size > 0) order[cached++] = &sources[i];
  /* Sorted, alike sources are neighbours, in list order among themselves. */
  std::sort(order, order + cached, factors_before);
  for (int32_t i = 0; i < cached; i++)
    order[i]->leader = i > 0 && same_factors(*order[i - 1], *order[i]) ? order[i - 1]->leader : order[i];
  size_t total = 0;
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (rs->cache.size == 0) continue;
    if (rs->leader != rs) {
      rs->cache.size = rs->leader->cache.size; /* decided already, earlier in the list */
      continue;
    }
    const size_t bytes = cache_bytes(rs->cache.size);
    if (total + bytes <= budget)
      total += bytes;
    else
      rs->cache.size = 0;
  }
  return total;
}

/* Bounds the points' kept rows (mirror_count) by budget bytes, in list
 * order; returns their bytes: a row of factors and a state each. */
size_t choose_mirror_rows(ROW_SOURCE *sources, int32_t count, size_t w, size_t budget) {
  const size_t row_bytes = w * sizeof(float) + 1;
  size_t total = 0;
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    const auto rows = std::min(static_cast<size_t>(rs->mirror_count), (budget - total) / row_bytes);
    rs->mirror_count = static_cast<int64_t>(rows);
    total += rows * row_bytes;
  }
  return total;
}

/* Memory for the points' kept rows, which a big picture's points fill by
 * the megabyte: in pages of 2 MiB where the system has them, since taking
 * each page of 4 KiB on first touch cost more than the rows saved
 * (HACKING.md has the figures). */
void *allocate_mirror_rows(size_t bytes) {
  const size_t huge_page = size_t{2} << 20;
  if (bytes < 2 * huge_page) return malloc(bytes);
  const size_t rounded = (bytes + huge_page - 1) & ~(huge_page - 1);
  void *rows = aligned_alloc(huge_page, rounded);
  if (rows) madvise(rows, rounded, MADV_HUGEPAGE); /* a hint: without it, small pages */
  return rows;
}

/* Gives the points' kept rows and their states their places in block
 * (the rows first), or none when block is missing. */
void carve_mirror_rows(ROW_SOURCE *sources, int32_t count, size_t w, void *block) {
  float *next_row = static_cast<float *>(block);
  for (int32_t i = 0; i < count; i++) {
    if (!block) sources[i].mirror_count = 0;
    sources[i].mirror_rows = next_row;
    next_row += sources[i].mirror_count * static_cast<int64_t>(w);
  }
  auto *next_state = reinterpret_cast<uint8_t *>(next_row);
  for (int32_t i = 0; i < count; i++) {
    sources[i].mirror_state = next_state;
    if (block) memset(next_state, 0, static_cast<size_t>(sources[i].mirror_count));
    next_state += sources[i].mirror_count;
  }
}

/* Gives the leaders' caches and the shared tables their places in block,
 * which has room for them all: doubles first, then floats (the column
 * tables, then the distance tables), the curves' spans, then the caches'
 * factors and flags, each suitably aligned. */
void carve_block(ROW_SOURCE *sources, int32_t count, size_t w, const PICTURE_ORIGIN *origin, void *block) {
  double *next_double = static_cast<double *>(block);
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (rs->has_table && rs->kind == ROW_POINT && !rs->small) {
      rs->dx2 = next_double;
      next_double += w;
    }
  }
  float *next_float = reinterpret_cast<float *>(next_double);
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (!rs->has_table || (rs->kind == ROW_POINT && !rs->small)) continue;
    if (rs->kind == ROW_VLINE) rs->column_factor = next_float;
    if (rs->kind == ROW_CURVE) rs->curve_rows = reinterpret_cast<int32_t *>(next_float);
    if (rs->small) rs->dx2_small = next_float;
    next_float += w;
  }
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (rs->distance_entries == 0) continue;
    rs->distance_factor = next_float;
    next_float += rs->distance_entries + 1;
  }
  auto *next_span = reinterpret_cast<int32_t *>(next_float);
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (!has_curve_spans(*rs, origin)) continue;
    rs->curve_span = next_span;
    next_span += curve_span_count(w);
  }
  next_float = reinterpret_cast<float *>(next_span);
  uint32_t *next_factor = reinterpret_cast<uint32_t *>(next_float);
  uint8_t *next_flag = nullptr;
  for (int pass = 0; pass < 2; pass++) {
    for (int32_t i = 0; i < count; i++) {
      ROW_SOURCE *rs = &sources[i];
      if (rs->cache.size == 0 || rs->leader != rs) continue;
      const size_t size = static_cast<size_t>(rs->cache.size);
      if (pass == 0) {
        rs->cache.factor = next_factor;
        next_factor += size;
      } else {
        rs->cache.known = next_flag;
        memset(next_flag, 0, size);
        next_flag += size;
      }
    }
    next_flag = reinterpret_cast<uint8_t *>(next_factor);
  }
  for (int32_t i = 0; i < count; i++)
    if (sources[i].cache.size > 0) sources[i].cache = sources[i].leader->cache;
}

bool add_size(size_t *total, size_t count, size_t unit) {
  size_t bytes;
  return !__builtin_mul_overflow(count, unit, &bytes) && !__builtin_add_overflow(*total, bytes, total);
}

}  // namespace

int64_t factor_cache_entries(const GRADIENT_SOURCE *source, int32_t width) {
  const PICTURE_ORIGIN origin = {0, 0, false};
  return contributes(source) ? cache_size(source, kind_of(source, width, &origin), is_linear(source)) : 0;
}

ROW_PLAN *row_plan_create(const GRADIENT_LIST *list, int32_t width, int32_t height, const PICTURE_ORIGIN *origin) {
  if (width <= 0 || height <= 0) return nullptr;
  const size_t w = static_cast<size_t>(width);
  int32_t count = 0;
  const GRADIENT_SOURCE *source = list->head;
  for (int32_t i = 0; i < list->count && source; i++, source = source->next) count += contributes(source);

  /* The plan with its source records, and room to sort them. */
  size_t records_bytes = 0, order_bytes = 0;
  if (!add_size(&records_bytes, 1, sizeof(ROW_PLAN)) ||
      !add_size(&records_bytes, static_cast<size_t>(count), sizeof(ROW_SOURCE)) ||
      !add_size(&order_bytes, static_cast<size_t>(count) + 1, sizeof(ROW_SOURCE *)))
    return nullptr;
  auto *plan = static_cast<ROW_PLAN *>(malloc(records_bytes));
  auto **order = static_cast<ROW_SOURCE **>(malloc(order_bytes));
  if (!plan || !order) {
    free(plan);
    free(order);
    return nullptr;
  }
  ROW_SOURCE *sources = reinterpret_cast<ROW_SOURCE *>(plan + 1);
  source = list->head;
  for (int32_t i = 0, n = 0; i < list->count && source; i++, source = source->next)
    if (contributes(source)) describe_source(&sources[n++], source, width, height, origin);

  size_t tables = 0;
  for (int32_t i = 0; i < count; i++) {
    const size_t bytes = table_bytes(sources[i], w, origin);
    sources[i].has_table = bytes > 0 && tables + bytes <= SHARED_TABLE_BUDGET;
    if (sources[i].has_table) tables += bytes;
  }
  for (int32_t i = 0; i < count; i++)
    if (has_curve_spans(sources[i], origin)) tables += curve_span_count(w) * sizeof(int32_t);
  const size_t distance_tables = choose_distance_tables(sources, count);
  const size_t caches = distance_tables + choose_caches(sources, count, order, FACTOR_CACHE_BUDGET - distance_tables);
  const size_t mirrors = choose_mirror_rows(sources, count, w, FACTOR_CACHE_BUDGET - caches);
  free(order);
  void *block = malloc(tables + caches > 0 ? tables + caches : 1);
  if (!block) {
    free(plan);
    return nullptr;
  }
  carve_block(sources, count, w, origin, block);
  void *mirror_block = mirrors > 0 ? allocate_mirror_rows(mirrors) : nullptr;
  carve_mirror_rows(sources, count, w, mirror_block);
  for (int32_t i = 0; i < count; i++) set_up_source(&sources[i], width, origin);

  plan->sources = sources;
  plan->count = count;
  plan->width = width;
  plan->origin = *origin;
  plan->table_bytes = tables;
  plan->cache_bytes = caches;
  plan->block = block;
  plan->mirror_block = mirror_block;
  return plan;
}

void row_plan_destroy(ROW_PLAN *plan) {
  if (!plan) return;
  free(plan->block);
  free(plan->mirror_block);
  free(plan);
}

size_t row_plan_cache_bytes(const ROW_PLAN *plan) { return plan ? plan->cache_bytes : 0; }
size_t row_plan_table_bytes(const ROW_PLAN *plan) { return plan ? plan->table_bytes : 0; }

int render_by_rows(BITMAP *bitmap, const ROW_PLAN *plan, int32_t first_row, int32_t end_row, int32_t row_step,
                   const ROW_CANCEL &cancel) {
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
  state.direct = can_write_directly(bitmap, &state.packing) != 0;
  state.cancel = cancel;

  for (int32_t row = first_row; row < end_row; row += row_step) {
    for (int32_t i = start_sums(&state, state.top + row); i < state.count; i++)
      add_source(&state, &state.sources[i], state.top + row);
    write_row(bitmap, &state, row);
  }
  free(scratch);
  return 0;
}
