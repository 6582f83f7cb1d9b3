/*
 * Drawing in bands: each band is a view of the whole picture
 * (gradient_render_view), so that the bands together are exactly the
 * picture gradient_render would draw in one go.
 */
#include "render_bands.h"

#include <allegro.h>

#include <algorithm>

#include "picture_file.h"

/* About 8 MB a band: small beside the 64 MB a 16384-pixel-wide picture
 * may take, large enough that the threads share out many rows. */
#define BAND_BYTES (8 << 20)

/* And at most this many rows: a narrow picture of costly sources still
 * comes in bands often enough for the progress line to move. */
#define BAND_MOST_ROWS 128

int32_t band_rows(int32_t width, int32_t height) {
  const int64_t rows = std::min<int64_t>(BAND_BYTES / (4 * static_cast<int64_t>(width)), BAND_MOST_ROWS);
  return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(rows, height)));
}

std::string render_in_bands(GRADIENT_LIST *list, int32_t width, int32_t height, int threads, const char *path,
                            int32_t rows, PROGRESS_LINE *progress) {
  BITMAP *band = create_bitmap_ex(32, width, rows);
  if (!band) return "out of memory for a band of " + std::to_string(rows) + " rows";
  PICTURE_STREAM stream;
  std::string why = picture_stream_begin(&stream, path, width, height, threads);
  const bool bottom_up = picture_rows_bottom_up(path);
  for (int32_t done = 0; done < height && why.empty(); done += rows) {
    const int32_t count = std::min(rows, height - done);
    /* The last band, if short, is a bitmap of its own rather than a sub-
     * bitmap, whose making counts in one of Allegro's globals: frames are
     * drawn on several threads at once. */
    BITMAP *part = count == rows ? band : create_bitmap_ex(32, width, count);
    if (!part) {
      why = "out of memory for a band of " + std::to_string(count) + " rows";
      break;
    }
    gradient_render_view(part, list, 0, bottom_up ? height - done - count : done, threads);
    const int written = picture_stream_band(&stream, part);
    if (part != band) destroy_bitmap(part);
    if (written != 0) break; /* picture_stream_end says why */
    if (progress) progress_update(progress, done + count, height);
  }
  if (why.empty()) why = picture_stream_end(&stream);
  destroy_bitmap(band);
  return why;
}
