/*
 * Picture files written whole: the rows go to a temporary beside the target
 * (replace_file.h), which takes its place once all is on the disk. PNG is
 * written with libpng, row by row from the picture; BMP, TGA and PCX by the
 * library's own writers, through a packfile whose every write is checked.
 */
#include "picture_file.h"

#include <allegro.h>
#include <png.h>
#include <strings.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line.h"
#include "replace_file.h"

/* zlib's own default level: the best compression made files a sixth
 * smaller but six times slower to write. */
#define PNG_LEVEL 6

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

/* ---- PNG, by libpng. */

static void png_write_to_replacement(png_structp png, png_bytep data, png_size_t size) {
  auto *replacement = static_cast<REPLACEMENT *>(png_get_io_ptr(png));
  if (replacement_write(replacement, data, size) != 0) png_error(png, "write failed");
}

static void png_flush_nothing(png_structp) {}

/* libpng's errors end in a long jump; its warnings are of no interest. */
static void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
static void png_ignore(png_structp, png_const_charp) {}

/* Nothing here has a destructor: a long jump may leave at any libpng call.
 * The picture is a 32-bit memory bitmap. */
static int write_png(BITMAP *picture, REPLACEMENT *replacement) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  png_bytep volatile row = static_cast<png_bytep>(malloc(3 * static_cast<size_t>(picture->w)));
  int result = -1;
  if (png && info && row && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, replacement, png_write_to_replacement, png_flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture->w), static_cast<png_uint_32>(picture->h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, PNG_LEVEL);
    png_write_info(png, info);
    for (int y = 0; y < picture->h; y++) {
      for (int x = 0; x < picture->w; x++) {
        int pixel = _getpixel32(picture, x, y);
        row[3 * x] = static_cast<png_byte>(getr32(pixel));
        row[3 * x + 1] = static_cast<png_byte>(getg32(pixel));
        row[3 * x + 2] = static_cast<png_byte>(getb32(pixel));
      }
      png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    result = 0;
  }
  free(row);
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return result;
}

/* ---- BMP, TGA and PCX, by the library through a checked packfile. */

static int pf_close(void *) { return 0; }
static int pf_no_getc(void *) { return EOF; }
static int pf_no_ungetc(int, void *) { return EOF; }
static long pf_no_read(void *, long, void *) { return 0; }
static int pf_no_seek(void *, int) { return -1; }
static int pf_at_end(void *) { return 1; }

static int pf_putc(int c, void *userdata) {
  unsigned char byte = static_cast<unsigned char>(c);
  return replacement_write(static_cast<REPLACEMENT *>(userdata), &byte, 1) == 0 ? c : EOF;
}

static long pf_write(const void *data, long size, void *userdata) {
  if (size <= 0) return 0;
  return replacement_write(static_cast<REPLACEMENT *>(userdata), data, static_cast<size_t>(size)) == 0 ? size : 0;
}

static int pf_error(void *userdata) { return static_cast<REPLACEMENT *>(userdata)->error; }

static const PACKFILE_VTABLE checked_writes = {pf_close, pf_no_getc, pf_no_ungetc, pf_no_read, pf_putc,
                                               pf_write, pf_no_seek, pf_at_end,    pf_error};

static int write_with_library(BITMAP *picture, PICTURE_FORMAT format, REPLACEMENT *replacement) {
  /* The writers get the picture as 24-bit colour: a 32-bit bitmap would be
   * written with an alpha channel of zero, fully transparent. */
  BITMAP *opaque = create_bitmap_ex(24, picture->w, picture->h);
  if (!opaque) return -1;
  blit(picture, opaque, 0, 0, 0, 0, picture->w, picture->h);
  PACKFILE *file = pack_fopen_vtable(&checked_writes, replacement);
  int result = -1;
  if (file) {
    if (format == FORMAT_BMP) result = save_bmp_pf(file, opaque, nullptr);
    if (format == FORMAT_TGA) result = save_tga_pf(file, opaque, nullptr);
    if (format == FORMAT_PCX) result = save_pcx_pf(file, opaque, nullptr);
    pack_fclose(file);
  }
  destroy_bitmap(opaque);
  return result;
}

std::string save_picture_file(BITMAP *picture, const char *path) {
  const PICTURE_FORMAT format = format_of(path);
  if (format == FORMAT_UNKNOWN) return std::string("unknown picture format; expected ") + picture_formats;
  REPLACEMENT replacement;
  std::string why = replacement_begin(&replacement, path);
  if (!why.empty()) return why;
  int result =
      format == FORMAT_PNG ? write_png(picture, &replacement) : write_with_library(picture, format, &replacement);
  if (replacement.error) result = -1; /* the system's reason comes from the commit */
  if (result != 0 && !replacement.error) {
    replacement_abandon(&replacement);
    return "out of memory for the picture's encoding";
  }
  return replacement_commit(&replacement);
}

int save_picture_or_say(const char *program, BITMAP *picture, const char *path) {
  std::string why = save_picture_file(picture, path);
  if (why.empty()) return 0;
  fprintf(stderr, "%s: cannot write %s: %s\n", program, printable_name(path).c_str(), why.c_str());
  return -1;
}
