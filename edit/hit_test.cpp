/*
 * Hit testing: every source measured once (a curve sampled once), ranked
 * by how precisely the press aims at it.
 */
#include "hit_test.h"

#include <algorithm>
#include <cmath>

#include "source_geometry.h"

namespace {

/* A candidate: its rank (0 handle, 1 ring, 2 inside), then how far from
 * the aim (distance, or the radius for inside), then later first. */
struct CANDIDATE {
  int rank;
  double by;
  int32_t source;
  HIT_PART part;
};

bool before(const CANDIDATE &a, const CANDIDATE &b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.by != b.by) return a.by < b.by;
  return a.source > b.source;
}

}  // namespace

std::vector<SOURCE_HIT> hits_at(const std::vector<SCENE_SOURCE> &sources, int32_t width, int64_t x, int64_t y,
                                double scale) {
  const double pick = PICK_REACH * scale, ring_reach = RING_REACH * scale;
  std::vector<CANDIDATE> candidates;
  for (size_t i = 0; i < sources.size(); i++) {
    const SCENE_SOURCE &s = sources[i];
    const std::vector<int32_t> rows = s.shape == SHAPE_CURVE ? curve_rows(s, width) : std::vector<int32_t>();
    const double d = centre_distance(s, rows, x, y);
    if (d < 0) continue;
    const int32_t index = static_cast<int32_t>(i);
    const double ring = std::fabs(d - s.radius);
    if (d <= pick)
      candidates.push_back({0, d, index, HIT_MOVE});
    else if (s.radius > 0 && ring <= ring_reach)
      candidates.push_back({1, ring, index, HIT_RING});
    else if (d < s.radius)
      candidates.push_back({2, static_cast<double>(s.radius), index, HIT_MOVE});
  }
  std::stable_sort(candidates.begin(), candidates.end(), before);
  std::vector<SOURCE_HIT> hits;
  for (const CANDIDATE &c : candidates) hits.push_back({c.source, c.part});
  return hits;
}

int32_t pick_source(const std::vector<SCENE_SOURCE> &sources, int32_t width, int64_t x, int64_t y, double scale) {
  const std::vector<SOURCE_HIT> hits = hits_at(sources, width, x, y, scale);
  return hits.empty() ? -1 : hits[0].source;
}
