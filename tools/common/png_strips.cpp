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
 * files four times as large. Measured on 4096x4096 and 16384x1024
 * pictures of every shipped scene and of the big lights: files 15%
 * smaller to 1.2% larger than by level 5 alone, in 35 to 80% of its time.
 */
#include "png_strips.h"

#include <allegro.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "replace_file.h"

/* zlib's level 5: measured on 4096x4096 gradients, files 1 to 9% larger
 * than level 6 gives, and 1.3 to 2.3 times as fast. */
#define LEVEL 5
#define STRIP_BYTES (512 * 1024)
#define WINDOW_BYTES 32768 /* deflate's reach back */
#define FILTER_UP 2
#define FILTER_ROWS 16 /* rows filtered at a time by one thread */
#define BUSY_SAMPLE 50 /* a busy sample deflates to more than 1/50 of itself */

/* A strip: where it lies in the filtered rows, and what it deflated to. */
struct STRIP {
  size_t begin = 0, size = 0;
  bool last = false; /* the stream's end */
  std::vector<uint8_t> out;
  size_t out_size = 0;
  uLong adler = 0;
  int result = 0;
};

/* The buffers live as long as the encoder and only ever grow: fresh
 * memory for each band cost more in page faults than the deflating. */
struct PNG_STRIPS {
  int32_t width = 0, height = 0;
  int threads = 1;
  size_t row_bytes = 0; /* a filtered row: the filter's byte, then red, green, blue per pixel */
  int32_t strip_rows = 0;
  int32_t rows_taken = 0;
  std::vector<uint32_t> above;   /* the last row taken, as the bitmap had it: zeros above the first */
  std::vector<uint8_t> filtered; /* the dictionary, then rows not yet deflated, up to filled */
  size_t filled = 0;
  size_t dictionary = 0;     /* bytes at the front of filtered that are only the dictionary */
  std::vector<STRIP> strips; /* those ready, up to ready */
  size_t ready = 0;
  uLong adler = 0; /* of every filtered byte deflated so far */
  bool idat_begun = false;
};

/* Runs work(i) for i from 0 to count - 1 on up to threads threads, the
 * calling one among them. */
template <typename Work>
static void on_threads(int threads, int64_t count, Work work) {
  std::atomic<int64_t> next{0};
  auto run = [&] {
    for (int64_t i; (i = next++) < count;) work(i);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads && t < count; t++) {
    try {
      helpers.emplace_back(run);
    } catch (const std::system_error &) {
      break; /* no more threads: the rest runs on those there are */
    }
  }
  run();
  for (std::thread &helper : helpers) helper.join();
}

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
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t header[13];
  put_big_endian(header, static_cast<uint32_t>(png->width));
  put_big_endian(header + 4, static_cast<uint32_t>(png->height));
  header[8] = 8;  /* bits per channel */
  header[9] = 2;  /* red, green, blue */
  header[10] = 0; /* deflate */
  header[11] = 0; /* the five filters */
  header[12] = 0; /* not interlaced */
  png->above.assign(static_cast<size_t>(png->width), 0);
  return replacement_write(file, signature, sizeof signature) | write_chunk(file, "IHDR", {{header, sizeof header}});
}

/* Each of the four bytes of a less those of b, modulo 256, at once. */
static inline uint32_t bytes_less(uint32_t a, uint32_t b) {
  return ((a | 0x80808080u) - (b & 0x7F7F7F7Fu)) ^ ((a ^ ~b) & 0x80808080u);
}

/* A row less the one above it, channel by channel: the Up filter, taken
 * of whole pixels before their channels are picked out. */
static void filter_row(const uint32_t *row, const uint32_t *above, int width, uint8_t *out) {
  /* The library's channel positions, read once: a byte stored through out
   * could otherwise be one of them, to be read again for every pixel. */
  const int red = _rgb_r_shift_32, green = _rgb_g_shift_32, blue = _rgb_b_shift_32;
  *out++ = FILTER_UP;
  for (int x = 0; x < width; x++, out += 3) {
    const uint32_t difference = bytes_less(row[x], above[x]);
    out[0] = static_cast<uint8_t>(difference >> red);
    out[1] = static_cast<uint8_t>(difference >> green);
    out[2] = static_cast<uint8_t>(difference >> blue);
  }
}

static const uint32_t *pixel_row(BITMAP *band, int y) { return reinterpret_cast<const uint32_t *>(band->line[y]); }

/* Appends the band's rows to png->filtered, each less the row above it. */
static void filter_band(PNG_STRIPS *png, BITMAP *band) {
  const size_t start = png->filled;
  png->filled += png->row_bytes * static_cast<size_t>(band->h);
  if (png->filtered.size() < png->filled) png->filtered.resize(png->filled);
  const int64_t groups = (band->h + FILTER_ROWS - 1) / FILTER_ROWS;
  on_threads(png->threads, groups, [&](int64_t group) {
    const int first = static_cast<int>(group * FILTER_ROWS), end = std::min(band->h, first + FILTER_ROWS);
    for (int y = first; y < end; y++)
      filter_row(pixel_row(band, y), y == 0 ? png->above.data() : pixel_row(band, y - 1), band->w,
                 &png->filtered[start + png->row_bytes * static_cast<size_t>(y)]);
  });
  const uint32_t *last = pixel_row(band, band->h - 1);
  std::copy(last, last + band->w, png->above.begin());
}

/* The size of data deflated on its own with strategy, into out (which has
 * room for it); 0 when zlib fails. */
static size_t deflated_size(const uint8_t *data, size_t size, int strategy, std::vector<uint8_t> *out) {
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit2(&z, LEVEL, Z_DEFLATED, -15, 8, strategy) != Z_OK) return 0;
  z.next_in = const_cast<Bytef *>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(out->size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  deflateEnd(&z);
  return done ? out->size() - z.avail_out : 0;
}

/* Whether the row deflates no larger by runs alone than by the full
 * search; *busy when the full search leaves more than 1/BUSY_SAMPLE of it. */
static bool runs_do_as_well(const uint8_t *row, size_t row_bytes, std::vector<uint8_t> *out, bool *busy) {
  const size_t by_search = deflated_size(row, row_bytes, Z_DEFAULT_STRATEGY, out);
  const size_t by_runs = deflated_size(row, row_bytes, Z_RLE, out);
  *busy = by_search > row_bytes / BUSY_SAMPLE;
  return by_search > 0 && by_runs > 0 && by_runs <= by_search;
}

/* Z_RLE or the full search for a strip (see the top). A strip of a few
 * rows, where the samples would cost a large part of its time, gets the
 * full search. out is scratch with room for the strip's output. */
static int strip_strategy(const uint8_t *data, size_t size, size_t row_bytes, std::vector<uint8_t> *out) {
  if (row_bytes > size / 4) return Z_DEFAULT_STRATEGY;
  bool busy;
  if (!runs_do_as_well(data + (size - row_bytes) / 2, row_bytes, out, &busy)) return Z_DEFAULT_STRATEGY;
  if (busy) return Z_RLE;
  return runs_do_as_well(data, row_bytes, out, &busy) && runs_do_as_well(data + size - row_bytes, row_bytes, out, &busy)
             ? Z_RLE
             : Z_DEFAULT_STRATEGY;
}

/* Deflates a strip as a piece of the stream, primed with what precedes it. */
static void deflate_strip(const PNG_STRIPS *png, STRIP *strip) {
  const uint8_t *data = png->filtered.data() + strip->begin;
  const int strategy = strip_strategy(data, strip->size, png->row_bytes, &strip->out);
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit2(&z, LEVEL, Z_DEFLATED, -15, 8, strategy) != Z_OK) {
    strip->result = -1;
    return;
  }
  const size_t window = std::min<size_t>(WINDOW_BYTES, strip->begin);
  if (window) deflateSetDictionary(&z, data - window, static_cast<uInt>(window));
  z.next_in = const_cast<Bytef *>(data);
  z.avail_in = static_cast<uInt>(strip->size);
  z.next_out = strip->out.data();
  z.avail_out = static_cast<uInt>(strip->out.size());
  const int status = deflate(&z, strip->last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = strip->last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0 && z.avail_out > 0;
  strip->out_size = strip->out.size() - z.avail_out;
  strip->adler = libdeflate_adler32(1, data, strip->size); /* zlib's own, several times as fast */
  strip->result = done ? 0 : -1;
  deflateEnd(&z);
}

/* Marks out the strips that can be deflated now, with room for their
 * output: every whole one, and after the last row whatever is left. */
static void ready_strips(PNG_STRIPS *png) {
  const bool end = png->rows_taken == png->height;
  const size_t strip_bytes = png->row_bytes * static_cast<size_t>(png->strip_rows);
  png->ready = 0;
  for (size_t begin = png->dictionary; png->filled - begin >= strip_bytes || (end && begin < png->filled);) {
    if (png->ready == png->strips.size()) png->strips.emplace_back();
    STRIP &strip = png->strips[png->ready++];
    strip.begin = begin;
    strip.size = std::min(strip_bytes, png->filled - begin);
    begin += strip.size;
    strip.last = end && begin == png->filled;
    /* The worst case, and the flush's marker. */
    const size_t room = compressBound(static_cast<uLong>(strip.size)) + 64;
    if (strip.out.size() < room) strip.out.resize(room);
  }
}

int png_strips_band(PNG_STRIPS *png, BITMAP *band, REPLACEMENT *file) {
  filter_band(png, band);
  png->rows_taken += band->h;
  ready_strips(png);
  on_threads(png->threads, static_cast<int64_t>(png->ready),
             [&](int64_t i) { deflate_strip(png, &png->strips[static_cast<size_t>(i)]); });

  int result = 0;
  for (size_t i = 0; i < png->ready; i++) {
    const STRIP &strip = png->strips[i];
    static const uint8_t zlib_header[2] = {0x78, 0x5E}; /* deflate, a 32 KiB window, a fast level */
    result |= strip.result;
    if (result != 0) break;
    png->adler = adler32_combine(png->adler, strip.adler, static_cast<z_off_t>(strip.size));
    uint8_t check[4];
    put_big_endian(check, static_cast<uint32_t>(png->adler));
    result |= write_chunk(file, "IDAT",
                          {{zlib_header, png->idat_begun ? 0u : sizeof zlib_header},
                           {strip.out.data(), strip.out_size},
                           {check, strip.last ? sizeof check : 0u}});
    png->idat_begun = true;
  }
  if (png->ready > 0) {
    /* Keep the end of what was deflated: the next strip's dictionary. */
    const STRIP &last = png->strips[png->ready - 1];
    const size_t deflated = last.begin + last.size, keep = std::min<size_t>(WINDOW_BYTES, deflated);
    memmove(png->filtered.data(), png->filtered.data() + deflated - keep, png->filled - (deflated - keep));
    png->filled -= deflated - keep;
    png->dictionary = keep;
  }
  if (result == 0 && png->rows_taken == png->height) result = write_chunk(file, "IEND", {});
  return result;
}
