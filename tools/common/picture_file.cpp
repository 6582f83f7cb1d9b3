/*
 * Picture files written band by band: the rows go to a temporary beside
 * the target (replace_file.h), which takes its place once all is on the
 * disk. PNG is compressed on every thread (png_strips.cpp); BMP, TGA and
 * PCX are simple enough to write here, byte for byte as the library's own
 * savers write a 24-bit bitmap, which need the whole picture in memory.
 */
#include "picture_file.h"

#include <allegro.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line.h"
#include "png_strips.h"

const char picture_formats[] = "PNG, BMP, TGA or PCX";

static const char *const extensions[] = {".png", ".bmp", ".tga", ".pcx"};
enum PICTURE_FORMAT { FORMAT_PNG, FORMAT_BMP, FORMAT_TGA, FORMAT_PCX, FORMAT_UNKNOWN };

static PICTURE_FORMAT format_of(const char *path) {
  size_t length = strlen(path);
  for (int i = 0; i < FORMAT_UNKNOWN; i++)
    if (length > 4 && strcasecmp(path + length - 4, extensions[i]) == 0) return static_cast<PICTURE_FORMAT>(i);
  return FORMAT_UNKNOWN;
}

int picture_format_known(const char *path) { return format_of(path) != FORMAT_UNKNOWN; }

static bool bottom_up(PICTURE_FORMAT format) { return format == FORMAT_BMP || format == FORMAT_TGA; }

int picture_rows_bottom_up(const char *path) { return bottom_up(format_of(path)); }

/* ---- Little-endian fields and the rows' colours. */

static void put16_little(std::vector<uint8_t> *out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

static void put32_little(std::vector<uint8_t> *out, uint32_t value) {
  put16_little(out, value & 0xFFFF);
  put16_little(out, value >> 16);
}

static const uint32_t *row_pixels(BITMAP *band, int y) { return reinterpret_cast<const uint32_t *>(band->line[y]); }

/* ---- BMP: a 54-byte header, then rows from the bottom, each blue, green,
 * red per pixel and padded to four bytes. Its sizes are 32-bit. */

#define BMP_HEADER_SIZE 54
#define BMP_PIXELS_PER_METRE 0xB12 /* 72 dots per inch, as the library writes */

static uint64_t bmp_row_size(int32_t width) { return (3 * static_cast<uint64_t>(width) + 3) & ~UINT64_C(3); }

static uint64_t bmp_file_size(int32_t width, int32_t height) {
  return BMP_HEADER_SIZE + bmp_row_size(width) * static_cast<uint64_t>(height);
}

static void bmp_header(std::vector<uint8_t> *out, int32_t width, int32_t height) {
  out->push_back('B');
  out->push_back('M');
  put32_little(out, static_cast<uint32_t>(bmp_file_size(width, height)));
  put32_little(out, 0);               /* reserved */
  put32_little(out, BMP_HEADER_SIZE); /* where the pixels start */
  put32_little(out, 40);              /* the size of the header's second part */
  put32_little(out, static_cast<uint32_t>(width));
  put32_little(out, static_cast<uint32_t>(height));
  put16_little(out, 1);  /* planes */
  put16_little(out, 24); /* bits per pixel */
  put32_little(out, 0);  /* not compressed */
  put32_little(out, static_cast<uint32_t>(bmp_row_size(width) * static_cast<uint64_t>(height)));
  put32_little(out, BMP_PIXELS_PER_METRE);
  put32_little(out, BMP_PIXELS_PER_METRE);
  put32_little(out, 0); /* colours used */
  put32_little(out, 0); /* colours important */
}

/* Appends each pixel's three bytes, red first or blue first. */
static void three_byte_row(std::vector<uint8_t> *out, const uint32_t *pixels, int32_t width, bool red_first) {
  size_t start = out->size();
  out->resize(start + 3 * static_cast<size_t>(width));
  uint8_t *bytes = out->data() + start;
  /* The library's channel positions, read once: a byte stored through
   * bytes could otherwise be one of them, to be read again every pixel. */
  const int first = red_first ? _rgb_r_shift_32 : _rgb_b_shift_32, green = _rgb_g_shift_32,
            last = red_first ? _rgb_b_shift_32 : _rgb_r_shift_32;
  for (int32_t x = 0; x < width; x++, bytes += 3) {
    bytes[0] = static_cast<uint8_t>(pixels[x] >> first);
    bytes[1] = static_cast<uint8_t>(pixels[x] >> green);
    bytes[2] = static_cast<uint8_t>(pixels[x] >> last);
  }
}

static void bgr_row(std::vector<uint8_t> *out, const uint32_t *pixels, int32_t width) {
  three_byte_row(out, pixels, width, false);
}

static void bmp_row(std::vector<uint8_t> *out, const uint32_t *pixels, int32_t width) {
  bgr_row(out, pixels, width);
  out->resize(bmp_row_size(width), 0);
}

/* ---- TGA: an 18-byte header, then rows from the bottom, blue, green, red
 * per pixel. Its sizes are 16-bit. */

static void tga_header(std::vector<uint8_t> *out, int32_t width, int32_t height) {
  out->push_back(0);             /* no image identifier */
  out->push_back(0);             /* no colour map */
  out->push_back(2);             /* true colour, not compressed */
  out->insert(out->end(), 5, 0); /* the colour map's place */
  put16_little(out, 0);          /* x origin */
  put16_little(out, 0);          /* y origin */
  put16_little(out, static_cast<uint32_t>(width));
  put16_little(out, static_cast<uint32_t>(height));
  out->push_back(24); /* bits per pixel */
  out->push_back(0);  /* rows from the bottom, no alpha */
}

/* ---- PCX: a 128-byte header, then rows from the top, each its red, green
 * and blue planes one after the other, run-length coded as one sequence.
 * Its sizes are 16-bit. */

#define PCX_MOST_RUN 63

static void pcx_header(std::vector<uint8_t> *out, int32_t width, int32_t height) {
  out->push_back(10);   /* made by ZSoft's format */
  out->push_back(5);    /* version 3.0 */
  out->push_back(1);    /* run-length coded */
  out->push_back(8);    /* bits per pixel and plane */
  put16_little(out, 0); /* left */
  put16_little(out, 0); /* top */
  put16_little(out, static_cast<uint32_t>(width - 1));
  put16_little(out, static_cast<uint32_t>(height - 1));
  put16_little(out, 320);                          /* dots per inch across and down, */
  put16_little(out, 200);                          /* as the library writes them */
  out->insert(out->end(), 48, 0);                  /* the 16-colour palette */
  out->push_back(0);                               /* reserved */
  out->push_back(3);                               /* planes */
  put16_little(out, static_cast<uint32_t>(width)); /* bytes per plane and row */
  put16_little(out, 1);                            /* a colour palette */
  put16_little(out, static_cast<uint32_t>(width)); /* the screen's size */
  put16_little(out, static_cast<uint32_t>(height));
  out->resize(128, 0);
}

/* A run of count bytes of value; a lone byte is written bare unless its
 * two top bits would read as a run. */
static void pcx_run(std::vector<uint8_t> *out, uint8_t value, int count) {
  if (count > 1 || (value & 0xC0) == 0xC0) out->push_back(static_cast<uint8_t>(0xC0 | count));
  out->push_back(value);
}

static void pcx_row(std::vector<uint8_t> *out, const uint32_t *pixels, int32_t width) {
  const int planes[3] = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
  uint8_t value = static_cast<uint8_t>(pixels[0] >> planes[0]);
  int count = 0;
  for (int shift : planes)
    for (int32_t x = 0; x < width; x++) {
      const uint8_t next = static_cast<uint8_t>(pixels[x] >> shift);
      if (next == value && count < PCX_MOST_RUN) {
        count++;
        continue;
      }
      pcx_run(out, value, count);
      value = next;
      count = 1;
    }
  pcx_run(out, value, count);
}

/* ---- The stream. */

std::string picture_size_refused(const char *path, int32_t width, int32_t height) {
  const PICTURE_FORMAT format = format_of(path);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (format == FORMAT_BMP && bmp_file_size(width, height) > UINT32_MAX)
    return "a " + size + " picture is too big for BMP, whose files hold at most 4 GiB; expected a smaller size, " +
           "or PNG";
  if ((format == FORMAT_TGA || format == FORMAT_PCX) && (width > 65535 || height > 65535))
    return "a " + size + " picture is too big for " + (format == FORMAT_TGA ? "TGA" : "PCX") +
           ", whose sizes are at most 65535; expected a smaller size, or PNG";
  return "";
}

PICTURE_STREAM::~PICTURE_STREAM() { png_strips_destroy(png); }

static int write_row_buffer(PICTURE_STREAM *stream) {
  return replacement_write(&stream->replacement, stream->row.data(), stream->row.size());
}

std::string picture_stream_begin(PICTURE_STREAM *stream, const char *path, int32_t width, int32_t height, int threads) {
  const PICTURE_FORMAT format = format_of(path);
  if (format == FORMAT_UNKNOWN) return std::string("unknown picture format; expected ") + picture_formats;
  std::string why = picture_size_refused(path, width, height);
  if (!why.empty()) return why;
  why = replacement_begin(&stream->replacement, path);
  if (!why.empty()) return why;
  stream->format = format;
  stream->width = width;
  stream->height = height;
  stream->rows_left = height;
  stream->row.clear();
  if (format == FORMAT_BMP) bmp_header(&stream->row, width, height);
  if (format == FORMAT_TGA) tga_header(&stream->row, width, height);
  if (format == FORMAT_PCX) pcx_header(&stream->row, width, height);
  if (format == FORMAT_PNG) {
    stream->png = png_strips_create(width, height, threads);
    if (!stream->png || png_strips_begin(stream->png, &stream->replacement) != 0) stream->rows_left = -1;
  } else if (write_row_buffer(stream) != 0) {
    stream->rows_left = -1;
  }
  return "";
}

static void encode_row(PICTURE_STREAM *stream, const uint32_t *pixels) {
  stream->row.clear();
  if (stream->format == FORMAT_BMP) bmp_row(&stream->row, pixels, stream->width);
  if (stream->format == FORMAT_TGA) bgr_row(&stream->row, pixels, stream->width);
  if (stream->format == FORMAT_PCX) pcx_row(&stream->row, pixels, stream->width);
}

int picture_stream_band(PICTURE_STREAM *stream, BITMAP *band) {
  if (stream->rows_left < band->h || band->w != stream->width) {
    stream->rows_left = -1;
    return -1;
  }
  int result = 0;
  if (stream->format == FORMAT_PNG) {
    result = png_strips_band(stream->png, band, &stream->replacement);
  } else {
    const bool from_bottom = bottom_up(static_cast<PICTURE_FORMAT>(stream->format));
    for (int i = 0; i < band->h && result == 0; i++) {
      encode_row(stream, row_pixels(band, from_bottom ? band->h - 1 - i : i));
      result = write_row_buffer(stream);
    }
  }
  stream->rows_left = result == 0 ? stream->rows_left - band->h : -1;
  return result;
}

std::string picture_stream_end(PICTURE_STREAM *stream) {
  int result = stream->rows_left == 0 ? 0 : -1;
  png_strips_destroy(stream->png);
  stream->png = nullptr;
  if (stream->replacement.error) return replacement_commit(&stream->replacement); /* the system's reason */
  if (result != 0) {
    replacement_abandon(&stream->replacement);
    return stream->rows_left > 0 ? "the picture was left unfinished" : "out of memory for the picture's encoding";
  }
  return replacement_commit(&stream->replacement);
}

std::string save_picture_file(BITMAP *picture, const char *path) {
  PICTURE_STREAM stream;
  std::string why = picture_stream_begin(&stream, path, picture->w, picture->h);
  if (!why.empty()) return why;
  picture_stream_band(&stream, picture);
  return picture_stream_end(&stream);
}

int save_picture_or_say(const char *program, BITMAP *picture, const char *path) {
  std::string why = save_picture_file(picture, path);
  if (why.empty()) return 0;
  fprintf(stderr, "%s: cannot write %s: %s\n", program, printable_name(path).c_str(), why.c_str());
  return -1;
}
