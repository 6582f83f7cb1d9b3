/*
 * Animated PNG: every frame of a scene's loop in one file that browsers
 * and image viewers play, looping forever (its chunks: png_chunks.h). The
 * first frame's data in IDAT is also the picture of programs that know no
 * animation.
 *
 * Frames are drawn and deflated on every thread at once, each thread a
 * frame at a time (the picture's rows filtered by Up, zlib level 5), and
 * written in order as they come; at most two frames a thread wait, each
 * drawn a band at a time, so memory grows with the threads and the
 * picture's width, and not with the frames or the height.
 */
#include "apng_file.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "png_chunks.h"
#include "render_bands.h"
#include "replace_file.h"

namespace {

/* Deflates what the stream holds as input, flush as zlib's deflate takes
 * it, appending the output to *out. false when zlib fails. */
bool deflate_into(z_stream *stream, int flush, std::string *out) {
  unsigned char buffer[1 << 16];
  do {
    stream->next_out = buffer;
    stream->avail_out = sizeof buffer;
    const int result = deflate(stream, flush);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
    out->append(reinterpret_cast<const char *>(buffer), sizeof buffer - stream->avail_out);
  } while (stream->avail_out == 0);
  return true;
}

/* One frame, drawn a band of rows at a time, each row filtered by Up (the
 * difference from the row above) and deflated as it comes: a zlib stream,
 * with memory for a band and the stream, never the whole picture. Empty
 * when memory or zlib failed. */
std::string frame_data(const SCENE_ANIMATION *animation, int32_t frame, int32_t width, int32_t height) {
  const double time = frame / static_cast<double>(scene_animation_fps(animation));
  const size_t row = 3 * static_cast<size_t>(width);
  const int32_t rows = band_rows(width, height);
  GRADIENT_LIST list;
  if (scene_animation_list(animation, time, &list) != 0) return "";
  z_stream stream{};
  std::string data;
  bool drawn = deflateInit(&stream, 5) == Z_OK;
  try {
    /* The row above a band's first: the last of the band before (none
     * above the picture's first, as zeros). */
    std::vector<unsigned char> band(row * static_cast<size_t>(rows)), above(row, 0), filtered(row + 1);
    for (int32_t top = 0; top < height && drawn; top += rows) {
      const int32_t count = std::min(rows, height - top);
      gradient_render_buffer(band.data(), static_cast<int32_t>(row), width, count, GRADIENT_PIXEL_RGB, &list, 0, top,
                             1);
      for (int32_t y = 0; y < count && drawn; y++) {
        const unsigned char *line = band.data() + row * static_cast<size_t>(y);
        const unsigned char *up = y > 0 ? line - row : above.data();
        png_filter_up(line, up, row, filtered.data());
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        drawn = deflate_into(&stream, Z_NO_FLUSH, &data);
      }
      const unsigned char *last = band.data() + row * static_cast<size_t>(count - 1);
      std::copy(last, last + row, above.begin());
    }
    if (drawn) drawn = deflate_into(&stream, Z_FINISH, &data);
  } catch (const std::bad_alloc &) {
    drawn = false;
  }
  deflateEnd(&stream);
  gradient_list_clear(&list);
  if (!drawn) return "";
  return data;
}

/* The frames drawn by the threads, handed to the writer in order: a ring
 * of slots, one for each frame that may be drawn ahead of the writer, so
 * that memory follows the threads and never the number of frames. */
struct FRAME_QUEUE {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> data; /* frame n's stream in slot n % window, once drawn */
  std::vector<char> ready;       /* whether slot's frame is drawn */
  int32_t next = 0;              /* the next frame a thread takes */
  int32_t written = 0;           /* frames the writer has taken */
  int32_t window = 2;            /* frames drawn ahead of the writer, at most */
  bool stop = false;             /* the writer gave up */
};

void draw_frames(FRAME_QUEUE *queue, const SCENE_ANIMATION *animation, int32_t frames, int32_t width, int32_t height) {
  for (;;) {
    int32_t frame;
    {
      std::unique_lock<std::mutex> hold(queue->lock);
      queue->changed.wait(hold, [&] { return queue->stop || queue->next - queue->written < queue->window; });
      if (queue->stop || queue->next >= frames) return;
      frame = queue->next++;
    }
    std::string data = frame_data(animation, frame, width, height);
    std::lock_guard<std::mutex> hold(queue->lock);
    const size_t slot = static_cast<size_t>(frame % queue->window);
    queue->data[slot] = std::move(data);
    queue->ready[slot] = 1;
    queue->changed.notify_all();
  }
}

/* Takes each frame from the queue in order and writes its chunks after
 * the file's start; "" or why not. A full disk shows at the commit. */
std::string write_frames(FRAME_QUEUE *queue, REPLACEMENT *file, int32_t frames, int32_t width, int32_t height,
                         int32_t fps, PROGRESS_LINE *progress) {
  const std::string start = png_start(width, height, frames);
  replacement_write(file, start.data(), start.size());
  uint32_t sequence = 0;
  for (int32_t frame = 0; frame < frames; frame++) {
    std::string stream;
    {
      const size_t slot = static_cast<size_t>(frame % queue->window);
      std::unique_lock<std::mutex> hold(queue->lock);
      queue->changed.wait(hold, [&] { return queue->ready[slot] != 0; });
      stream = std::move(queue->data[slot]);
      queue->ready[slot] = 0;
      queue->written = frame + 1;
      queue->changed.notify_all();
    }
    if (stream.empty()) return "out of memory";
    const std::string chunks = png_frame(frame, stream, width, height, fps, &sequence);
    if (replacement_write(file, chunks.data(), chunks.size()) != 0) return "";
    if (progress) progress_update(progress, frame + 1, frames);
  }
  return "";
}

}  // namespace

std::string write_apng(const SCENE_ANIMATION *animation, int32_t width, int32_t height, int threads, const char *path,
                       PROGRESS_LINE *progress) {
  const int32_t frames = scene_animation_frames(animation), fps = scene_animation_fps(animation);
  REPLACEMENT file;
  std::string why = replacement_begin(&file, path);
  if (!why.empty()) return why;
  FRAME_QUEUE queue;
  threads = std::max(1, std::min(threads, frames));
  queue.window = 2 * threads;
  queue.data.resize(static_cast<size_t>(queue.window));
  queue.ready.resize(static_cast<size_t>(queue.window));
  std::vector<std::thread> drawers;
  try {
    for (int i = 0; i < threads; i++) drawers.emplace_back(draw_frames, &queue, animation, frames, width, height);
    why = write_frames(&queue, &file, frames, width, height, fps, progress);
  } catch (const std::exception &) {
    why = "out of memory";
  }
  {
    std::lock_guard<std::mutex> hold(queue.lock);
    queue.stop = true;
    queue.changed.notify_all();
  }
  for (std::thread &drawer : drawers) drawer.join();
  if (!why.empty()) {
    replacement_abandon(&file);
    return why;
  }
  const std::string end = png_end();
  replacement_write(&file, end.data(), end.size());
  return replacement_commit(&file);
}
