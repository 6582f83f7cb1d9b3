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
 * written in order as they come; at most two frames a thread wait, so
 * memory grows with the threads and not with the frames.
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

#include "replace_file.h"

namespace {

/* The most bytes of data in one IDAT or fdAT chunk. */
const size_t CHUNK_DATA = size_t{1} << 20;

void put32(std::string *out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
  out->append(bytes, 4);
}

void put16(std::string *out, uint32_t v) {
  const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
  out->append(bytes, 2);
}

/* A chunk: its length, type, data and the CRC of type and data. */
void chunk(std::string *out, const char *type, const std::string &data) {
  put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  const auto *bytes = reinterpret_cast<const Bytef *>(out->data() + start);
  put32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out->size() - start))));
}

/* One frame, drawn, filtered and deflated: a zlib stream; empty when
 * memory or zlib failed. */
std::string frame_data(const SCENE_ANIMATION *animation, int32_t frame, int32_t width, int32_t height) {
  const double time = frame / static_cast<double>(scene_animation_fps(animation));
  const size_t row = 3 * static_cast<size_t>(width);
  std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
  GRADIENT_LIST list;
  if (scene_animation_list(animation, time, &list) != 0) return "";
  gradient_render_buffer(pixels.data(), static_cast<int32_t>(row), width, height, GRADIENT_PIXEL_RGB, &list, 0, 0, 1);
  gradient_list_clear(&list);
  /* Each row as the Up filter gives it: the difference from the row above. */
  std::vector<unsigned char> filtered((row + 1) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; y++) {
    unsigned char *out = filtered.data() + (row + 1) * static_cast<size_t>(y);
    const unsigned char *line = pixels.data() + row * static_cast<size_t>(y);
    out[0] = 2;
    for (size_t i = 0; i < row; i++) out[1 + i] = static_cast<unsigned char>(line[i] - (y ? line[i - row] : 0));
  }
  uLongf size = compressBound(static_cast<uLong>(filtered.size()));
  std::string data(size, '\0');
  if (compress2(reinterpret_cast<Bytef *>(&data[0]), &size, filtered.data(), static_cast<uLong>(filtered.size()), 5) !=
      Z_OK)
    return "";
  data.resize(size);
  return data;
}

/* The frames drawn by the threads, handed to the writer in order. */
struct FRAME_QUEUE {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> data; /* a frame's stream, once drawn */
  std::vector<bool> ready;
  int32_t next = 0;    /* the next frame a thread takes */
  int32_t written = 0; /* frames the writer has taken */
  int32_t window = 2;  /* frames drawn ahead of the writer, at most */
  bool stop = false;   /* the writer gave up */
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
    queue->data[static_cast<size_t>(frame)] = std::move(data);
    queue->ready[static_cast<size_t>(frame)] = true;
    queue->changed.notify_all();
  }
}

/* The file's start: signature, IHDR and acTL. */
std::string file_start(int32_t width, int32_t height, int32_t frames) {
  std::string out("\x89PNG\r\n\x1a\n", 8), data;
  put32(&data, static_cast<uint32_t>(width));
  put32(&data, static_cast<uint32_t>(height));
  data += std::string("\x08\x02\x00\x00\x00", 5); /* 8 bits, RGB, deflate, adaptive filters, no interlace */
  chunk(&out, "IHDR", data);
  data.clear();
  put32(&data, static_cast<uint32_t>(frames));
  put32(&data, 0); /* loop forever */
  chunk(&out, "acTL", data);
  return out;
}

/* A frame's chunks: fcTL, then its stream in IDAT (the first frame) or
 * fdAT chunks, numbered from *sequence on. */
std::string frame_chunks(int32_t frame, const std::string &stream, int32_t width, int32_t height, int32_t fps,
                         uint32_t *sequence) {
  std::string out, data;
  put32(&data, (*sequence)++);
  put32(&data, static_cast<uint32_t>(width));
  put32(&data, static_cast<uint32_t>(height));
  put32(&data, 0);
  put32(&data, 0);
  put16(&data, 1); /* shown for 1/fps seconds */
  put16(&data, static_cast<uint32_t>(fps));
  data += std::string("\x00\x00", 2); /* nothing disposed, drawn over nothing */
  chunk(&out, "fcTL", data);
  for (size_t at = 0; at < stream.size(); at += CHUNK_DATA) {
    const std::string part = stream.substr(at, CHUNK_DATA);
    if (frame == 0) {
      chunk(&out, "IDAT", part);
    } else {
      data.clear();
      put32(&data, (*sequence)++);
      chunk(&out, "fdAT", data + part);
    }
  }
  return out;
}

}  // namespace

std::string write_apng(const SCENE_ANIMATION *animation, int32_t width, int32_t height, int threads, const char *path,
                       PROGRESS_LINE *progress) {
  const int32_t frames = scene_animation_frames(animation), fps = scene_animation_fps(animation);
  if (static_cast<uint64_t>(width) * 3 + 1 > UINT32_MAX / static_cast<uint64_t>(height))
    return "too large for one frame in memory";
  REPLACEMENT file;
  std::string why = replacement_begin(&file, path);
  if (!why.empty()) return why;
  FRAME_QUEUE queue;
  queue.data.resize(static_cast<size_t>(frames));
  queue.ready.resize(static_cast<size_t>(frames));
  threads = std::max(1, std::min(threads, frames));
  queue.window = 2 * threads;
  std::vector<std::thread> drawers;
  for (int i = 0; i < threads; i++) drawers.emplace_back(draw_frames, &queue, animation, frames, width, height);

  const std::string start = file_start(width, height, frames);
  replacement_write(&file, start.data(), start.size());
  uint32_t sequence = 0;
  for (int32_t frame = 0; frame < frames && why.empty(); frame++) {
    std::string stream;
    {
      std::unique_lock<std::mutex> hold(queue.lock);
      queue.changed.wait(hold, [&] { return queue.ready[static_cast<size_t>(frame)]; });
      stream = std::move(queue.data[static_cast<size_t>(frame)]);
      queue.written = frame + 1;
      queue.changed.notify_all();
    }
    if (stream.empty()) {
      why = "out of memory";
      break;
    }
    const std::string chunks = frame_chunks(frame, stream, width, height, fps, &sequence);
    if (replacement_write(&file, chunks.data(), chunks.size()) != 0) break;
    if (progress) progress_update(progress, frame + 1, frames);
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
