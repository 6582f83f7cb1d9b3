/*
 * Animated PNG: every frame of a scene's loop in one file that browsers
 * and image viewers play, looping forever. A PNG of 8-bit RGB whose IHDR
 * is followed by acTL (the number of frames), then for each frame an fcTL
 * (its size, place and delay of 1/fps seconds) and its image data: IDAT
 * for the first frame, which is also the picture of programs that know no
 * animation, fdAT (the same data after a sequence number) for the others.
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

#include "render_bands.h"
#include "replace_file.h"

namespace {

/* The most bytes of data in one IDAT or fdAT chunk. */
const size_t CHUNK_DATA = size_t{1} << 20;

void put32_big(std::string *out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
  out->append(bytes, 4);
}

void put16_big(std::string *out, uint32_t v) {
  const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
  out->append(bytes, 2);
}

/* A chunk: its length, type, data and the CRC of type and data. */
void chunk(std::string *out, const char *type, const std::string &data) {
  put32_big(out, static_cast<uint32_t>(data.size()));
  const size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  const auto *bytes = reinterpret_cast<const Bytef *>(out->data() + start);
  put32_big(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out->size() - start))));
}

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
        filtered[0] = 2;
        for (size_t i = 0; i < row; i++) filtered[1 + i] = static_cast<unsigned char>(line[i] - up[i]);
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

/* The file's start: signature, IHDR and acTL. */
std::string file_start(int32_t width, int32_t height, int32_t frames) {
  std::string out("\x89PNG\r\n\x1a\n", 8), data;
  put32_big(&data, static_cast<uint32_t>(width));
  put32_big(&data, static_cast<uint32_t>(height));
  data += std::string("\x08\x02\x00\x00\x00", 5); /* 8 bits, RGB, deflate, adaptive filters, no interlace */
  chunk(&out, "IHDR", data);
  data.clear();
  put32_big(&data, static_cast<uint32_t>(frames));
  put32_big(&data, 0); /* loop forever */
  chunk(&out, "acTL", data);
  return out;
}

/* A frame's chunks: fcTL, then its stream in IDAT (the first frame) or
 * fdAT chunks, numbered from *sequence on. */
std::string frame_chunks(int32_t frame, const std::string &stream, int32_t width, int32_t height, int32_t fps,
                         uint32_t *sequence) {
  std::string out, data;
  put32_big(&data, (*sequence)++);
  put32_big(&data, static_cast<uint32_t>(width));
  put32_big(&data, static_cast<uint32_t>(height));
  put32_big(&data, 0);
  put32_big(&data, 0);
  put16_big(&data, 1); /* shown for 1/fps seconds */
  put16_big(&data, static_cast<uint32_t>(fps));
  data += std::string("\x00\x00", 2); /* nothing disposed, drawn over nothing */
  chunk(&out, "fcTL", data);
  for (size_t at = 0; at < stream.size(); at += CHUNK_DATA) {
    const std::string part = stream.substr(at, CHUNK_DATA);
    if (frame == 0) {
      chunk(&out, "IDAT", part);
    } else {
      data.clear();
      put32_big(&data, (*sequence)++);
      chunk(&out, "fdAT", data + part);
    }
  }
  return out;
}

/* Takes each frame from the queue in order and writes its chunks after
 * the file's start; "" or why not. A full disk shows at the commit. */
std::string write_frames(FRAME_QUEUE *queue, REPLACEMENT *file, int32_t frames, int32_t width, int32_t height,
                         int32_t fps, PROGRESS_LINE *progress) {
  const std::string start = file_start(width, height, frames);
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
    const std::string chunks = frame_chunks(frame, stream, width, height, fps, &sequence);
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
  std::string end;
  chunk(&end, "IEND", "");
  replacement_write(&file, end.data(), end.size());
  return replacement_commit(&file);
}
