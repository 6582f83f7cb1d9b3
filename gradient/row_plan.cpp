/*
 * The row path's plan: made once per call and shared by its threads. Each
 * source that contributes gets a record of how its factors come about;
 * then, within the call's budgets, shared tables (squared column offsets,
 * a vertical line's factors, a curve's rows and their spans, a curve's
 * factors by distance), caches of factors (one for each set of sources
 * alike) and a point's kept rows.
 *
 * A call makes one plan (row_plan_create: the sources' records, tables,
 * caches and kept rows, in three allocations) that its threads share, and
 * each thread one block of scratch rows: fresh memory pages are dear.
 * Without them, the caller goes pixel by pixel.
 */
#include "row_plan.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fast_power.h"
#include "row_kernels.h"
#include "saturate.h"

using namespace row_path;

namespace row_path {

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

}  // namespace row_path

namespace {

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

/* Whether the plan holds the source: not a bounded point whose reach
 * misses every row of the call, which each row would leave alone (see
 * point_factors), so that a call of a few rows, as a view of a strip is,
 * makes no tables for the points far above or below it. */
bool in_plan(const GRADIENT_SOURCE *source, int32_t width, int32_t height, const PICTURE_ORIGIN *origin) {
  if (!contributes(source)) return false;
  if (kind_of(source, width, origin) != ROW_POINT || source->radius > REACH_LIMIT) return true;
  const int64_t first_row = origin->top, last_row = origin->top + height - 1;
  return int64_t{source->y} + source->radius >= first_row && int64_t{source->y} - source->radius <= last_row;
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
  rs->cache.entry = nullptr;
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

/* The bytes of a cache of size entries: a word each. */
size_t cache_bytes(int64_t size) { return static_cast<size_t>(size) * sizeof(uint32_t); }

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
/* Slices of one block of memory, handed out in order, each aligned for
 * its type. The plan carves its blocks in an order of falling alignment
 * (doubles, floats and 32-bit words, bytes), so no slice needs padding and
 * a block exactly the size its budgets counted holds them all. */
struct BLOCK_CARVER {
  unsigned char *next;
};

template <typename T>
T *carve(BLOCK_CARVER *carver, size_t count) {
  auto at = reinterpret_cast<uintptr_t>(carver->next);
  at = (at + alignof(T) - 1) & ~(uintptr_t{alignof(T)} - 1);
  T *slice = reinterpret_cast<T *>(at);
  carver->next = reinterpret_cast<unsigned char *>(slice + count);
  return slice;
}

/* The points' kept rows, then their flags, in block (none without it). */
void carve_mirror_rows(ROW_SOURCE *sources, int32_t count, size_t w, void *block) {
  BLOCK_CARVER carver = {static_cast<unsigned char *>(block)};
  for (int32_t i = 0; i < count; i++) {
    if (!block) sources[i].mirror_count = 0;
    sources[i].mirror_rows = carve<float>(&carver, static_cast<size_t>(sources[i].mirror_count) * w);
  }
  for (int32_t i = 0; i < count; i++) {
    const auto states = static_cast<size_t>(sources[i].mirror_count);
    sources[i].mirror_state = carve<uint8_t>(&carver, states);
    if (block) memset(sources[i].mirror_state, 0, states);
  }
}

/* Gives the leaders' caches and the shared tables their places in block,
 * which has room for them all: doubles first, then floats (the column
 * tables, then the distance tables), the curves' spans, then the caches'
 * entries. */
void carve_block(ROW_SOURCE *sources, int32_t count, size_t w, const PICTURE_ORIGIN *origin, void *block) {
  BLOCK_CARVER carver = {static_cast<unsigned char *>(block)};
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (rs->has_table && rs->kind == ROW_POINT && !rs->small) rs->dx2 = carve<double>(&carver, w);
  }
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (!rs->has_table || (rs->kind == ROW_POINT && !rs->small)) continue;
    if (rs->kind == ROW_VLINE) rs->column_factor = carve<float>(&carver, w);
    if (rs->kind == ROW_CURVE) rs->curve_rows = carve<int32_t>(&carver, w);
    if (rs->small) rs->dx2_small = carve<float>(&carver, w);
  }
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (rs->distance_entries > 0)
      rs->distance_factor = carve<float>(&carver, static_cast<size_t>(rs->distance_entries) + 1);
  }
  for (int32_t i = 0; i < count; i++)
    if (has_curve_spans(sources[i], origin)) sources[i].curve_span = carve<int32_t>(&carver, curve_span_count(w));
  for (int32_t i = 0; i < count; i++) {
    ROW_SOURCE *rs = &sources[i];
    if (rs->cache.size == 0 || rs->leader != rs) continue;
    rs->cache.entry = carve<uint32_t>(&carver, static_cast<size_t>(rs->cache.size));
    memset(rs->cache.entry, 0, static_cast<size_t>(rs->cache.size) * sizeof(uint32_t));
  }
  for (int32_t i = 0; i < count; i++)
    if (sources[i].cache.size > 0) sources[i].cache = sources[i].leader->cache;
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
  for (int32_t i = 0; i < list->count && source; i++, source = source->next)
    count += in_plan(source, width, height, origin);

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
    if (in_plan(source, width, height, origin)) describe_source(&sources[n++], source, width, height, origin);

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
