/*
 * The row path's plan, as its two files share it: how each source's
 * factors come about row by row (ROW_SOURCE), the tables and caches the
 * threads of one call share (ROW_PLAN), and the helpers both the plan
 * (row_plan.cpp) and the rows (render_rows.cpp) use.
 */
#ifndef GRADIENT_ROW_PLAN_H
#define GRADIENT_ROW_PLAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "factor.h"
#include "gradient.h"
#include "render_paths.h"

namespace row_path {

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
 * an entry is one word, 0 until its factor is known, then the factor's
 * bits plus 1, written and read whole (atomically: the word carries all
 * there is to know, so no ordering is needed); two threads that both find
 * it missing store the same word. (A factor whose bits are all
 * ones, a NaN no arithmetic makes, would only be computed each time.) One
 * atomic store an entry, where a flag beside the bits took two:
 * WebAssembly's atomics are all sequentially consistent, and there a store
 * costs a full fence. */
struct FACTOR_CACHE {
  uint32_t *entry;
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

inline bool is_linear(const GRADIENT_SOURCE *source) {
  return source->falloff == 1.0f && std::isfinite(source->strength);
}

/* The factor at distance d; 0, which changes no sum, out of range. */
inline float factor_at(const GRADIENT_SOURCE *source, float d) {
  if (!in_range(d, source->radius)) return 0.0f;
  return falloff_factor(d, source->radius, source->falloff, source->strength);
}

/* The factor at cache index, computed on first use from distance(index). */
template <typename Distance>
inline float cached_factor(const FACTOR_CACHE *cache, const GRADIENT_SOURCE *source, int64_t index, Distance distance) {
  float factor;
  const uint32_t entry = __atomic_load_n(&cache->entry[index], __ATOMIC_RELAXED);
  if (entry != 0) {
    const uint32_t bits = entry - 1;
    memcpy(&factor, &bits, sizeof factor);
    return factor;
  }
  factor = factor_at(source, distance(index));
  uint32_t bits;
  memcpy(&bits, &factor, sizeof bits);
  __atomic_store_n(&cache->entry[index], bits + 1, __ATOMIC_RELAXED);
  return factor;
}

/* A point's distance from n = dx^2 + dy^2, as the plain path takes it.
 * __builtin_sqrt: the library's headers hide std::sqrt's built-in nature. */
inline float root_of(int64_t n) { return static_cast<float>(__builtin_sqrt(static_cast<double>(n))); }
inline float as_distance(int64_t d) { return static_cast<float>(d); }

/* The squared offsets, factors and rows made once per call where the
 * plan has room for them, and row by row where it has not. */
void fill_column_factors(float *column_factor, const ROW_SOURCE *rs, int64_t left);
void fill_curve_rows(int32_t *rows, const GRADIENT_CURVE *curve, int32_t width, int64_t left);
void fill_dx2(const ROW_SOURCE *rs, double *dx2, float *dx2_small, int64_t left, int32_t begin, int32_t end);

/* *total += count * unit; false when that overflows. */
inline bool add_size(size_t *total, size_t count, size_t unit) {
  size_t bytes;
  return !__builtin_mul_overflow(count, unit, &bytes) && !__builtin_add_overflow(*total, bytes, total);
}

}  // namespace row_path

/* What every thread of a call shares: the sources as the row path sees
 * them, their tables and their caches. */
struct ROW_PLAN {
  row_path::ROW_SOURCE *sources;
  int32_t count;
  int32_t width;
  PICTURE_ORIGIN origin;
  size_t table_bytes; /* of the shared tables */
  size_t cache_bytes; /* of the caches */
  void *block;        /* the tables and caches, one allocation (the records are the plan's own) */
  void *mirror_block; /* the points' kept rows, when they have any */
};

#endif
