/*
 * Handles: geometry from the sources' values as the picture shows them,
 * mapped onto the window by its view (zoom.h). A curve's rows come from
 * the engine's own sampling of the whole picture's columns, so its handle
 * lies exactly where it is drawn.
 */
#include "handle_marks.h"

#include <algorithm>

#include "source_geometry.h"

namespace {

void marks_of(const SCENE_SOURCE &s, bool selected, const PICTURE_VIEW &view, int32_t width, int32_t height,
              std::vector<HANDLE_MARK> *marks) {
  const int64_t centre = selected ? 3 : 2, reach_dot = selected ? 1 : 0;
  const auto dot = [&](int64_t x, int64_t y, int64_t half) {
    HANDLE_MARK mark;
    mark.selected = selected;
    mark.x = x, mark.y = y, mark.r = half;
    marks->push_back(mark);
  };
  HANDLE_MARK mark;
  mark.kind = MARK_CIRCLE;
  mark.selected = selected;
  switch (s.shape) {
    case SHAPE_POINT:
      mark.x = window_x(view, s.x), mark.y = window_y(view, s.y), mark.r = window_length(view.level, s.radius);
      marks->push_back(mark);
      dot(mark.x, mark.y, centre);
      break;
    case SHAPE_HLINE:
      mark.kind = MARK_ROW, mark.y = window_y(view, s.y);
      marks->push_back(mark);
      for (int64_t c = 0; c < width; c += REACH_DOT_SPACING) {
        dot(c, window_y(view, int64_t{s.y} - s.radius), reach_dot);
        dot(c, window_y(view, int64_t{s.y} + s.radius), reach_dot);
      }
      break;
    case SHAPE_VLINE:
      mark.kind = MARK_COLUMN, mark.x = window_x(view, s.x);
      marks->push_back(mark);
      for (int64_t row = 0; row < height; row += REACH_DOT_SPACING) {
        dot(window_x(view, int64_t{s.x} - s.radius), row, reach_dot);
        dot(window_x(view, int64_t{s.x} + s.radius), row, reach_dot);
      }
      break;
    case SHAPE_CURVE: {
      const std::vector<int32_t> rows = curve_rows(s, view.picture_width);
      mark.kind = MARK_POLYLINE;
      /* The curve's row under each window column that shows the picture;
       * a run of them a polyline. */
      for (int64_t c = 0; c <= width; c++) {
        const int64_t column = c < width ? picture_at(view.level, view.left + c) : -1;
        if (column >= 0 && column < static_cast<int64_t>(rows.size())) {
          mark.points.emplace_back(c, window_y(view, rows[static_cast<size_t>(column)]));
          continue;
        }
        if (!mark.points.empty()) marks->push_back(mark);
        mark.points.clear();
      }
      dot(window_x(view, s.x_offset), window_y(view, s.y_offset), centre);
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::vector<HANDLE_MARK> handle_marks(const std::vector<SCENE_SOURCE> &sources, const std::vector<int32_t> &selected,
                                      bool every, const PICTURE_VIEW &view, int32_t width, int32_t height) {
  std::vector<HANDLE_MARK> marks;
  for (size_t i = 0; every && i < sources.size(); i++)
    if (!std::binary_search(selected.begin(), selected.end(), static_cast<int32_t>(i)))
      marks_of(sources[i], false, view, width, height, &marks);
  for (int32_t i : selected)
    if (i >= 0 && static_cast<size_t>(i) < sources.size())
      marks_of(sources[static_cast<size_t>(i)], true, view, width, height, &marks);
  return marks;
}
