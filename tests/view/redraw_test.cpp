/*
 * The editor's redraw of only what changed: on random scenes and random
 * changes (a source moved, widened, recoloured, added, removed, two swapped
 * in the list), the picture as it was, with the changed rectangle drawn
 * again from the new sources, equals the new picture drawn whole, to the
 * bit, at any part of a larger picture the window may show.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "headless.h"
#include "source_geometry.h"

namespace {

using SOURCES = std::vector<SCENE_SOURCE>;

const int32_t kWidth = 320, kHeight = 240;

SCENE_SOURCE random_source(std::mt19937 &random) {
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  SCENE_SOURCE s;
  const int32_t shapes[] = {SHAPE_POINT, SHAPE_POINT, SHAPE_POINT, SHAPE_HLINE, SHAPE_VLINE, SHAPE_CURVE, SHAPE_FLAT};
  s.shape = shapes[between(0, 6)];
  s.blend = between(0, 3) == 0 ? BLEND_SUBTRACT : BLEND_ADD;
  s.x = between(-60, kWidth + 60);
  s.y = between(-60, kHeight + 60);
  s.radius = between(0, 160);
  s.level = between(0, 100);
  s.strength = static_cast<float>(between(1, 20)) / 10.0f;
  s.falloff = static_cast<float>(between(0, 16)) / 4.0f;
  s.r = between(0, 255);
  s.g = between(0, 255);
  s.b = between(0, 255);
  if (s.shape == SHAPE_CURVE) {
    s.coefficients = {static_cast<double>(between(-3, 3)) / 2.0, static_cast<double>(between(-4, 4)), 0.0};
    s.scale = between(20, 200);
    s.x_offset = between(0, kWidth);
    s.y_offset = between(0, kHeight);
  }
  return s;
}

/* One random change, as the editor makes them. */
SOURCES changed(SOURCES sources, std::mt19937 &random) {
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const size_t n = static_cast<size_t>(between(0, static_cast<int>(sources.size()) - 1));
  switch (between(0, 5)) {
    case 0:
      sources[n].x += between(-40, 40);
      sources[n].y += between(-40, 40);
      sources[n].x_offset += between(-40, 40);
      break;
    case 1:
      sources[n].radius = between(0, 200);
      break;
    case 2:
      sources[n].r = between(0, 255);
      sources[n].strength = static_cast<float>(between(0, 20)) / 10.0f;
      break;
    case 3:
      sources.insert(sources.begin() + static_cast<std::ptrdiff_t>(n), random_source(random));
      break;
    case 4:
      sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(n));
      break;
    default:
      if (n + 1 < sources.size()) std::swap(sources[n], sources[n + 1]);
      break;
  }
  return sources;
}

/* The part of the picture from (left, top), drawn from sources. */
BitmapPtr drawn(const SOURCES &sources, int32_t left, int32_t top) {
  SCENE_DOCUMENT document;
  document.sources = sources;
  OwnedList list;
  EXPECT_EQ(0, scene_document_list(&document, &list));
  BitmapPtr view = make_bitmap(kWidth / 2, kHeight / 2);
  gradient_render_view(view.get(), &list, left, top, 2);
  return view;
}

bool same_pixels(BITMAP *a, BITMAP *b) {
  for (int y = 0; y < a->h; y++)
    if (memcmp(a->line[y], b->line[y], static_cast<size_t>(a->w) * 4) != 0) return false;
  return true;
}

TEST(Redraw, OfTheChangedRectangleEqualsTheWholePicture) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 150; round++) {
    SOURCES before;
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < count; i++) before.push_back(random_source(random));
    const SOURCES after = changed(before, random);
    const int32_t left = std::uniform_int_distribution<int>(0, kWidth / 2)(random);
    const int32_t top = std::uniform_int_distribution<int>(0, kHeight / 2)(random);
    BitmapPtr picture = drawn(before, left, top);
    const BitmapPtr whole = drawn(after, left, top);
    /* The window's part of the changed rectangle, drawn again. */
    const PICTURE_RECT change = changed_rect(before, after, kWidth, kHeight);
    const int64_t x0 = std::max<int64_t>(change.left, left), y0 = std::max<int64_t>(change.top, top);
    const int64_t x1 = std::min<int64_t>(change.right, left + picture->w);
    const int64_t y1 = std::min<int64_t>(change.bottom, top + picture->h);
    if (x0 < x1 && y0 < y1) {
      SCENE_DOCUMENT document;
      document.sources = after;
      OwnedList list;
      ASSERT_EQ(0, scene_document_list(&document, &list));
      BITMAP *part = create_sub_bitmap(picture.get(), static_cast<int>(x0 - left), static_cast<int>(y0 - top),
                                       static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
      gradient_render_view(part, &list, static_cast<int32_t>(x0), static_cast<int32_t>(y0), 2);
      destroy_bitmap(part);
    }
    ASSERT_TRUE(same_pixels(picture.get(), whole.get())) << "round " << round;
  }
}

TEST(Redraw, NothingChangedIsNothingToDraw) {
  std::mt19937 random(7);
  SOURCES sources;
  for (int i = 0; i < 5; i++) sources.push_back(random_source(random));
  SOURCES same = sources;
  for (SCENE_SOURCE &s : same) s.origin = 99; /* where in the file, not what it draws */
  EXPECT_TRUE(rect_empty(changed_rect(sources, same, kWidth, kHeight)));
}

}  // namespace
