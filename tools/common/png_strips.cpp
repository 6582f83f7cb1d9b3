/*
 * The PNG encoder. Every row gets the Up filter (each byte less the one
 * above it): a gradient changes slowly down a column, so the filtered rows
 * are mostly small numbers that deflate well, and Up gave files as small
 * as libpng's filter chosen row by row, at a fraction of the cost.
 *
 * The filtered rows form one zlib stream, cut into strips of about
 * STRIP_BYTES at fixed rows of the picture. Each strip is deflated on its
 * own, primed with the 32 KiB before it as its dictionary, and ended by a
 * sync flush (the last by the stream's end), so the strips' outputs laid
 * end to end are one valid deflate stream; their check values are joined
 * by adler32_combine. The bytes depend on the picture alone, never on how
 * many threads made them.
 *
 * Each strip is deflated by zlib's full search at level 5, or by its
 * search for runs alone (Z_RLE) where rows of it deflate no larger that
 * way: the middle row where the strip is busy (it deflates to more than
 * 1/50 of its size by the full search), and the first and the last rows
 * too where it is smooth, since a smooth picture's rows differ more in
 * what repeats. Runs alone are two to three times as fast, and as small
 * where the full search finds little to repeat (noise) or only runs (flat
 * parts). A sample chosen more freely (a strip's first 16 KiB) made some
 * files much larger. HACKING.md has the measurements behind each choice
 * in this file.
 */
#include "png_strips.h"

#include <allegro.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "png_chunks.h"
#include "replace_file.h"

/* zlib's level 5: files a little larger than level 6 gives, and well
 * over one and a half times as fast. */
#define LEVEL 5

/* About 1.5 MiB a strip: a smaller strip of a 16384-pixel-wide picture
 * is so few rows that the samples for its strategy, which deflate up to
 * 3 rows twice over, cost more than they save; larger strips also
 * compress better. */
#define STRIP_BYTES (1536 * 1024)
#define WINDOW_BYTES 32768 /* deflate's reach back */
#define FILTER_UP 2
#define BUSY_SAMPLE 50 /* a busy sample deflates to more than 1/50 of itself */

/* A strip: where it lies in the filtered rows, and what it deflated to. */
struct STRIP {
  size_t begin = 0, size = 0;
  bool last = false;              /* the stream's end */
  std::unique_ptr<uint8_t[]> out; /* not cleared: only what is written of it costs memory */
  size_t out_room = 0, out_size = 0;
  uLong adler = 0;
  int result = 0;
};

/* Bytes in 2 MiB pages where the system gives them (madvise is a hint).
 * Page faults are dear in virtual machines, and the batches fault
 * megabytes in. */
struct PAGES {
  uint8_t *data = nullptr;
  size_t size = 0;

  PAGES() = default;
  PAGES(const PAGES &) = delete;
  PAGES &operator=(const PAGES &) = delete;
  ~PAGES() { free(data); }
};

/* Makes pages hold at least bytes, keeping the first kept of those it
 * held. Less than a huge page's worth takes small pages: a huge one would
 * only add to a small picture's memory. False without the memory. */
static bool pages_hold(PAGES *pages, size_t bytes, size_t kept) {
  if (pages->size >= bytes) return true;
  const size_t huge_page = size_t{2} << 20, rounded = (bytes + huge_page - 1) & ~(huge_page - 1);
  const bool huge = bytes >= huge_page;
  auto *data = static_cast<uint8_t *>(huge ? aligned_alloc(huge_page, rounded) : malloc(bytes));
  if (!data) return false;
  if (huge) madvise(data, rounded, MADV_HUGEPAGE);
  if (kept) memcpy(data, pages->data, kept);
  free(pages->data);
  pages->data = data;
  pages->size = huge ? rounded : bytes;
  return true;
}

/* A band's rows, filtered, and the strips cut from them: the dictionary,
 * then the rows, up to filled; the strips cover them up to the last
 * whole one, and the rest begins the next batch. */
struct BATCH {
  PAGES filtered;
  size_t filled = 0;
  size_t dictionary = 0;     /* bytes at the front of filtered that are only the dictionary */
  std::vector<STRIP> strips; /* those ready, up to ready */
  size_t ready = 0;
  size_t deflated = 0; /* strips done, counted under the encoder's lock */
};

/* Batches deflating or waiting to be written while the next band is
 * drawn: at least two, so that the strips of one are still being deflated
 * when the other is ready, and more while they hold less than
 * IN_FLIGHT_BYTES. A 4096-pixel-wide picture's batch is one strip or two:
 * with two batches, one core often waited for the other's last strip. A
 * 16384-pixel-wide picture's two batches already pass the budget, which
 * keeps its memory down. */
#define IN_FLIGHT_BYTES (8 << 20)

/* With more than one thread, the strips are deflated by threads of the
 * encoder's own, which the caller goes on drawing beside: deflating and
 * drawing in turn left a core idle whenever a band's strips did not share
 * out evenly. The buffers live as long as the encoder and only ever grow:
 * fresh memory for each band cost more in page faults than the
 * deflating. */
struct PNG_STRIPS {
  int32_t width = 0, height = 0;
  int threads = 1;
  size_t row_bytes = 0; /* a filtered row: the filter's byte, then red, green, blue per pixel */
  int32_t strip_rows = 0;
  int32_t rows_taken = 0;
  std::vector<uint32_t> above;                /* the last row taken, as the bitmap had it: zeros above the first */
  std::deque<std::unique_ptr<BATCH>> batches; /* in the file's order, not yet written */
  std::vector<std::unique_ptr<BATCH>> spare;  /* written, for their buffers */
  uLong adler = 0;                            /* of every filtered byte written so far */
  bool idat_begun = false;

  std::vector<std::thread> deflaters;
  std::mutex lock; /* over what follows, and the batches' deflated counts */
  std::condition_variable work_came, batch_done;
  std::deque<std::pair<BATCH *, STRIP *>> jobs;
  bool closing = false;

  ~PNG_STRIPS() {
    {
      std::lock_guard<std::mutex> hold(lock);
      closing = true;
    }
    work_came.notify_all();
    for (std::thread &deflater : deflaters) deflater.join();
  }
};

static void put_big_endian(uint8_t *out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

struct BYTES {
  const uint8_t *data;
  size_t size;
};

/* A chunk: its length, type, data (the pieces laid end to end) and CRC. */
static int write_chunk(REPLACEMENT *file, const char *type, std::initializer_list<BYTES> pieces) {
  size_t size = 0;
  for (BYTES piece : pieces) size += piece.size;
  uint8_t head[8];
  put_big_endian(head, static_cast<uint32_t>(size));
  memcpy(head + 4, type, 4);
  uLong crc = crc32(0L, head + 4, 4);
  int result = replacement_write(file, head, 8);
  for (BYTES piece : pieces) {
    crc = crc32_z(crc, piece.data, piece.size);
    if (piece.size) result |= replacement_write(file, piece.data, piece.size);
  }
  uint8_t tail[4];
  put_big_endian(tail, static_cast<uint32_t>(crc));
  return result | replacement_write(file, tail, 4);
}

PNG_STRIPS *png_strips_create(int32_t width, int32_t height, int threads) {
  auto *png = new (std::nothrow) PNG_STRIPS;
  if (!png) return nullptr;
  png->width = width;
  png->height = height;
  png->threads = std::max(1, threads);
  png->row_bytes = 1 + 3 * static_cast<size_t>(width);
  png->strip_rows = static_cast<int32_t>(std::max<size_t>(1, STRIP_BYTES / png->row_bytes));
  png->adler = adler32(0L, Z_NULL, 0);
  return png;
}

void png_strips_destroy(PNG_STRIPS *png) { delete png; }

int png_strips_begin(PNG_STRIPS *png, REPLACEMENT *file) {
  png->above.assign(static_cast<size_t>(png->width), 0);
  const std::string start = png_start(png->width, png->height, 0);
  return replacement_write(file, start.data(), start.size());
}

/* Each of the four bytes of a less those of b, modulo 256, at once. */
static inline uint32_t bytes_less(uint32_t a, uint32_t b) {
  return ((a | 0x80808080u) - (b & 0x7F7F7F7Fu)) ^ ((a ^ ~b) & 0x80808080u);
}

/* Where the library keeps red, green and blue in a 32-bit pixel: the
 * shifts, read once, since a byte stored through an output pointer could
 * otherwise be one of them, to be read again for every pixel. */
struct CHANNELS {
  int red, green, blue;
};

/* The pixels' Up filter, channel by channel: the plain form, which the
 * vector one below must match. */
static void filter_pixels(const uint32_t *row, const uint32_t *above, int width, uint8_t *out, CHANNELS at) {
  for (int x = 0; x < width; x++, out += 3) {
    const uint32_t difference = bytes_less(row[x], above[x]);
    out[0] = static_cast<uint8_t>(difference >> at.red);
    out[1] = static_cast<uint8_t>(difference >> at.green);
    out[2] = static_cast<uint8_t>(difference >> at.blue);
  }
}

#if defined(__x86_64__)
/* Four pixels a step: their bytes less those above, then the three
 * channels of each picked out in order by one shuffle. It was six times
 * as fast as the plain form, which took a tenth of a big picture's time. */
__attribute__((target("ssse3"))) static void filter_pixels_ssse3(const uint32_t *row, const uint32_t *above, int width,
                                                                 uint8_t *out, CHANNELS at) {
  alignas(16) int8_t picks[16];
  for (int pixel = 0; pixel < 4; pixel++) {
    picks[3 * pixel] = static_cast<int8_t>(4 * pixel + at.red / 8);
    picks[3 * pixel + 1] = static_cast<int8_t>(4 * pixel + at.green / 8);
    picks[3 * pixel + 2] = static_cast<int8_t>(4 * pixel + at.blue / 8);
  }
  for (int i = 12; i < 16; i++) picks[i] = -1;
  const __m128i pick = _mm_load_si128(reinterpret_cast<const __m128i *>(picks));
  int x = 0;
  /* Each step stores 16 bytes for 12: it stops while they are still the
   * row's own, and the plain form does the rest. */
  for (; x + 6 <= width; x += 4) {
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + x));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x), _mm_shuffle_epi8(_mm_sub_epi8(now, before), pick));
  }
  filter_pixels(row + x, above + x, width - x, out + 3 * x, at);
}
#endif

/* A row less the one above it, channel by channel: the Up filter, taken
 * of whole pixels before their channels are picked out. */
static void filter_row(const uint32_t *row, const uint32_t *above, int width, uint8_t *out) {
  const CHANNELS at = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
  *out++ = FILTER_UP;
#if defined(__x86_64__)
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles && at.red % 8 == 0 && at.green % 8 == 0 && at.blue % 8 == 0)
    return filter_pixels_ssse3(row, above, width, out, at);
#endif
  filter_pixels(row, above, width, out, at);
}

static const uint32_t *pixel_row(BITMAP *band, int y) { return reinterpret_cast<const uint32_t *>(band->line[y]); }

/* Appends the band's rows to batch->filtered, each less the row above it.
 * The room made spares a strip's worth, for the rows a later band's
 * strips leave over when the batch is used again. False without the
 * memory. */
static bool filter_band(PNG_STRIPS *png, BATCH *batch, BITMAP *band) {
  const size_t start = batch->filled, band_bytes = png->row_bytes * static_cast<size_t>(band->h);
  const size_t spare = png->row_bytes * static_cast<size_t>(std::min(png->strip_rows, png->height));
  if (!pages_hold(&batch->filtered, start + band_bytes + spare, start)) return false;
  for (int y = 0; y < band->h; y++)
    filter_row(pixel_row(band, y), y == 0 ? png->above.data() : pixel_row(band, y - 1), band->w,
               batch->filtered.data + start + png->row_bytes * static_cast<size_t>(y));
  batch->filled += band_bytes;
  const uint32_t *last = pixel_row(band, band->h - 1);
  std::copy(last, last + band->w, png->above.begin());
  return true;
}

/* A raw deflate stream at our level, with strategy. */
static bool deflate_begun(z_stream *z, int strategy) {
  memset(z, 0, sizeof *z);
  return deflateInit2(z, LEVEL, Z_DEFLATED, -15, 8, strategy) == Z_OK;
}

/* The size of data deflated on its own with strategy, into the strip's
 * output (which has room for it); 0 when zlib fails. */
static size_t deflated_size(const uint8_t *data, size_t size, int strategy, STRIP *strip) {
  z_stream z;
  if (!deflate_begun(&z, strategy)) return 0;
  z.next_in = const_cast<Bytef *>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = strip->out.get();
  z.avail_out = static_cast<uInt>(strip->out_room);
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  deflateEnd(&z);
  return done ? strip->out_room - z.avail_out : 0;
}

/* Whether the row deflates no larger by runs alone than by the full
 * search; *busy when the full search leaves more than 1/BUSY_SAMPLE of it. */
static bool runs_do_as_well(const uint8_t *row, size_t row_bytes, STRIP *scratch, bool *busy) {
  const size_t by_search = deflated_size(row, row_bytes, Z_DEFAULT_STRATEGY, scratch);
  const size_t by_runs = deflated_size(row, row_bytes, Z_RLE, scratch);
  *busy = by_search > row_bytes / BUSY_SAMPLE;
  return by_search > 0 && by_runs > 0 && by_runs <= by_search;
}

/* Z_RLE or the full search for a strip (see the top), sampled with its
 * output as scratch. A strip of a few rows, where the samples would cost
 * a large part of its time, gets the full search. */
static int strip_strategy(const uint8_t *data, STRIP *strip, size_t row_bytes) {
  const size_t size = strip->size;
  if (row_bytes > size / 4) return Z_DEFAULT_STRATEGY;
  bool busy;
  if (!runs_do_as_well(data + (size - row_bytes) / 2, row_bytes, strip, &busy)) return Z_DEFAULT_STRATEGY;
  if (busy) return Z_RLE;
  return runs_do_as_well(data, row_bytes, strip, &busy) &&
                 runs_do_as_well(data + size - row_bytes, row_bytes, strip, &busy)
             ? Z_RLE
             : Z_DEFAULT_STRATEGY;
}

/* Deflates a strip of batch as a piece of the stream, primed with what
 * precedes it. */
static void deflate_strip(const PNG_STRIPS *png, const BATCH *batch, STRIP *strip) {
  const uint8_t *data = batch->filtered.data + strip->begin;
  const int strategy = strip_strategy(data, strip, png->row_bytes);
  z_stream z;
  if (!deflate_begun(&z, strategy)) {
    strip->result = -1;
    return;
  }
  const size_t window = std::min<size_t>(WINDOW_BYTES, strip->begin);
  if (window) deflateSetDictionary(&z, data - window, static_cast<uInt>(window));
  z.next_in = const_cast<Bytef *>(data);
  z.avail_in = static_cast<uInt>(strip->size);
  z.next_out = strip->out.get();
  z.avail_out = static_cast<uInt>(strip->out_room);
  const int status = deflate(&z, strip->last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = strip->last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
  strip->out_size = strip->out_room - z.avail_out;
  strip->adler = libdeflate_adler32(1, data, strip->size); /* zlib's own, several times as fast */
  strip->result = done ? 0 : -1;
  deflateEnd(&z);
}

/* A deflating thread: takes the strips in the order they came. */
static void deflate_strips(PNG_STRIPS *png) {
  std::unique_lock<std::mutex> hold(png->lock);
  for (;;) {
    png->work_came.wait(hold, [png] { return png->closing || !png->jobs.empty(); });
    if (png->closing) return;
    const std::pair<BATCH *, STRIP *> job = png->jobs.front();
    png->jobs.pop_front();
    hold.unlock();
    deflate_strip(png, job.first, job.second);
    hold.lock();
    if (++job.first->deflated == job.first->ready) png->batch_done.notify_all();
  }
}

/* Hands the batch's strips to the deflating threads; without any, they
 * are deflated here and now. */
static void start_deflating(PNG_STRIPS *png, BATCH *batch) {
  batch->deflated = 0;
  if (png->deflaters.empty()) {
    for (size_t i = 0; i < batch->ready; i++) deflate_strip(png, batch, &batch->strips[i]);
    batch->deflated = batch->ready;
    return;
  }
  {
    std::lock_guard<std::mutex> hold(png->lock);
    for (size_t i = 0; i < batch->ready; i++) png->jobs.emplace_back(batch, &batch->strips[i]);
  }
  png->work_came.notify_all();
}

/* Marks out the strips of batch that can be deflated now, with room for
 * their output: every whole one, and after the last row whatever is left. */
static void ready_strips(const PNG_STRIPS *png, BATCH *batch) {
  const bool end = png->rows_taken == png->height;
  const size_t strip_bytes = png->row_bytes * static_cast<size_t>(png->strip_rows);
  batch->ready = 0;
  for (size_t begin = batch->dictionary; batch->filled - begin >= strip_bytes || (end && begin < batch->filled);) {
    if (batch->ready == batch->strips.size()) batch->strips.emplace_back();
    STRIP &strip = batch->strips[batch->ready++];
    strip.begin = begin;
    strip.size = std::min(strip_bytes, batch->filled - begin);
    begin += strip.size;
    strip.last = end && begin == batch->filled;
    /* The worst case, and the flush's marker. */
    const size_t room = compressBound(static_cast<uLong>(strip.size)) + 64;
    if (strip.out_room < room) {
      strip.out.reset(new uint8_t[room]);
      strip.out_room = room;
    }
  }
}

/* A batch for the next band: the last one while it has no strips yet (a
 * band of a few rows is added to it), or a new one begun with what the
 * last one's strips leave of it: the rows not yet in a strip, after the
 * 32 KiB before them as the dictionary. Null without the memory. */
static BATCH *next_batch(PNG_STRIPS *png) {
  if (!png->batches.empty() && png->batches.back()->ready == 0) return png->batches.back().get();
  std::unique_ptr<BATCH> batch;
  if (png->spare.empty()) {
    batch.reset(new BATCH);
  } else {
    batch = std::move(png->spare.back());
    png->spare.pop_back();
  }
  batch->filled = batch->dictionary = 0;
  if (!png->batches.empty()) {
    const BATCH *last = png->batches.back().get();
    const STRIP &strip = last->strips[last->ready - 1];
    const size_t deflated = strip.begin + strip.size, keep = std::min<size_t>(WINDOW_BYTES, deflated);
    if (!pages_hold(&batch->filtered, last->filled - (deflated - keep), 0)) {
      png->spare.push_back(std::move(batch));
      return nullptr;
    }
    batch->filled = last->filled - (deflated - keep);
    memcpy(batch->filtered.data, last->filtered.data + deflated - keep, batch->filled);
    batch->dictionary = keep;
  }
  png->batches.push_back(std::move(batch));
  return png->batches.back().get();
}

/* Waits for the oldest batch's strips to be deflated, writes them in
 * order, and keeps the batch for its buffers. */
static int write_oldest(PNG_STRIPS *png, REPLACEMENT *file) {
  BATCH *batch = png->batches.front().get();
  {
    std::unique_lock<std::mutex> hold(png->lock);
    png->batch_done.wait(hold, [batch] { return batch->deflated == batch->ready; });
  }
  int result = 0;
  for (size_t i = 0; i < batch->ready && result == 0; i++) {
    const STRIP &strip = batch->strips[i];
    static const uint8_t zlib_header[2] = {0x78, 0x5E}; /* deflate, a 32 KiB window, a fast level */
    result = strip.result;
    if (result != 0) break;
    png->adler = adler32_combine(png->adler, strip.adler, static_cast<z_off_t>(strip.size));
    uint8_t check[4];
    put_big_endian(check, static_cast<uint32_t>(png->adler));
    result = write_chunk(file, "IDAT",
                         {{zlib_header, png->idat_begun ? 0u : sizeof zlib_header},
                          {strip.out.get(), strip.out_size},
                          {check, strip.last ? sizeof check : 0u}});
    png->idat_begun = true;
  }
  png->spare.push_back(std::move(png->batches.front()));
  png->batches.pop_front();
  return result;
}

static size_t bytes_in_flight(const PNG_STRIPS *png) {
  size_t bytes = 0;
  for (const std::unique_ptr<BATCH> &batch : png->batches) bytes += batch->filled;
  return bytes;
}

/* One deflating thread per drawing thread, up to one per core: the
 * caller's drawing shares the cores with them, and more would only wait
 * and cost their start and stop. None are started for one
 * thread, nor when none can be had. */
static void start_deflaters(PNG_STRIPS *png) {
  if (png->threads <= 1) return;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int t = 0; t < std::min(png->threads, cores); t++) {
    try {
      png->deflaters.emplace_back(deflate_strips, png);
    } catch (const std::system_error &) {
      break; /* those there are deflate it all */
    }
  }
}

int png_strips_band(PNG_STRIPS *png, BITMAP *band, REPLACEMENT *file) {
  if (png->rows_taken == 0) start_deflaters(png);
  while (png->batches.size() >= 2 && bytes_in_flight(png) >= IN_FLIGHT_BYTES)
    if (write_oldest(png, file) != 0) return -1;
  BATCH *batch = next_batch(png);
  if (!batch || !filter_band(png, batch, band)) return -1;
  png->rows_taken += band->h;
  ready_strips(png, batch);
  start_deflating(png, batch);
  if (png->rows_taken < png->height) return 0;
  while (!png->batches.empty())
    if (write_oldest(png, file) != 0) return -1;
  const std::string end = png_end();
  return replacement_write(file, end.data(), end.size());
}
