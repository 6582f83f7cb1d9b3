/*
 * The targets of a render in memory: a caller's buffer in one of the
 * engine's pixel formats, or the rows of a bitmap (bitmap_target.cpp says
 * when), each pixel stored as its format asks; and anything else through
 * the store of one pixel that the target's maker gives.
 */
#include "pixel_target.h"

#include <atomic>
#include <cstring>

#include "gradient.h"

/* ---- Buffers */

/* The shift that puts a byte at index i of a 32-bit word in memory. */
static int byte_shift(int i) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // The first byte in memory is the highest of the word here: index 0 gives 24, index 3 gives 0.
  return 8 * (3 - i);
#else
  // The first byte in memory is the lowest of the word here: index 0 gives 0, index 3 gives 24.
  return 8 * i;
#endif
}

// Both checks come before the first assignment, so a -1 for an unknown format or a short stride
// leaves the target as it was. The pixels stay the caller's; only their address is kept.
int pixel_target_for_buffer(PIXEL_TARGET *target, void *pixels, int32_t stride, int32_t width, int32_t height,
                            int32_t format) {
  /* Each format's bytes: where red, green, blue and alpha lie. */
  int r = 0, g = 1, b = 2, a = 3;
  int64_t bytes = 4;
  switch (format) {
    case GRADIENT_PIXEL_RGBA:
      break;
    case GRADIENT_PIXEL_BGRA:
      r = 2, b = 0;
      break;
    case GRADIENT_PIXEL_ARGB:
      a = 0, r = 1, g = 2, b = 3;
      break;
    case GRADIENT_PIXEL_RGB:
      bytes = 3;
      break;
    default:
      return -1;
  }
  // bytes is 64 bits wide, so the product cannot overflow for a large width. An RGB row of 5
  // pixels needs a stride of at least 15; padding beyond that is allowed.
  if (stride < bytes * width) return -1;
  target->bitmap = nullptr;
  // With put_pixel and lines null, target_put_pixel stores by the write kind and row_address works
  // from buffer and stride.
  target->put_pixel = nullptr;
  target->lines = nullptr;
  target->buffer = static_cast<uint8_t *>(pixels);
  target->stride = stride;
  target->width = width;
  target->height = height;
  target->map = nullptr;
  target->palette = nullptr;
  if (bytes == 3) {
    target->write = WRITE_BYTES_RGB;
    // These shifts describe the packed colour 0xRRGGBB that store_row takes apart again, not
    // places in memory; store writes the three bytes one by one.
    target->r_shift = 16, target->g_shift = 8, target->b_shift = 0;
    target->fixed_bits = 0;
  } else {
    target->write = WRITE_WORDS32;
    target->r_shift = byte_shift(r), target->g_shift = byte_shift(g), target->b_shift = byte_shift(b);
    // Every stored pixel gets an alpha of 255 through these bits. For RGBA on a little-endian
    // machine they are 0xFF000000, for ARGB 0x000000FF.
    target->fixed_bits = uint32_t{0xFF} << byte_shift(a);
  }
  return 0;
}

/* ---- Writing */

static uint8_t *row_address(const PIXEL_TARGET *target, int32_t row) {
  // Row pointers, when there are any, take precedence over buffer and stride. The row is not
  // checked against the height.
  return target->lines ? target->lines[row] : target->buffer + row * target->stride;
}

static int palette_index(PALETTE_ANSWERS *answers, int r, int g, int b) {
  // Six bits of each channel make an 18-bit key: (255, 128, 4) gives 63, 32 and 1, so entry 258048
  // + 2048 + 1 = 260097. The 64 colours that share an entry share the answer found for the first
  // of them.
  std::atomic<uint16_t> &answer = answers->index[(r >> 2) << 12 | (g >> 2) << 6 | (b >> 2)];
  // Relaxed order is enough because the index is the whole message: no other data is published
  // through it. Two threads that both find the entry unknown each call find and store their
  // result.
  uint16_t index = answer.load(std::memory_order_relaxed);
  if (index == ANSWER_UNKNOWN) {
    index = static_cast<uint16_t>(answers->find(answers, r, g, b));
    answer.store(index, std::memory_order_relaxed);
  }
  return index;
}

/* A 16-bit word and three bytes of a 24-bit pixel, in memory order, as the
 * library's linear writes store them. */
static void write16(uint8_t *address, uint32_t value) {
  const auto word = static_cast<uint16_t>(value);
  // memcpy puts no alignment demand on the address.
  memcpy(address, &word, 2);
}

static void write24(uint8_t *address, uint32_t value) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  address[0] = static_cast<uint8_t>(value >> 16);
  address[1] = static_cast<uint8_t>(value >> 8);
  address[2] = static_cast<uint8_t>(value);
#else
  // Lowest byte first: 0x123456 is stored as 56 34 12, where the big-endian branch gives 12 34 56.
  address[0] = static_cast<uint8_t>(value);
  address[1] = static_cast<uint8_t>(value >> 8);
  address[2] = static_cast<uint8_t>(value >> 16);
#endif
}

/* A pixel of the channels r, g, b (each 0..255) as stored by each write
 * but WRITE_WORDS32 and WRITE_PUTPIXEL. */
template <PIXEL_WRITE write>
inline void store(const PIXEL_TARGET *target, uint8_t *line, int32_t column, int r, int g, int b) {
  // write is a template constant, so the channel tables are read only for the two kinds that use
  // them. Each table entry already has its channel's bits in place, and an OR joins the three.
  const uint32_t tables = write == WRITE_WORDS16 || write == WRITE_BYTES24
                              ? target->table[0][r] | target->table[1][g] | target->table[2][b]
                              : 0;
  if (write == WRITE_WORDS16) {
    write16(line + 2 * static_cast<size_t>(column), tables);
  } else if (write == WRITE_BYTES24) {
    write24(line + 3 * static_cast<size_t>(column), tables);
  } else if (write == WRITE_BYTES_RGB) {
    line[3 * column] = static_cast<uint8_t>(r);
    line[3 * column + 1] = static_cast<uint8_t>(g);
    line[3 * column + 2] = static_cast<uint8_t>(b);
  } else if (write == WRITE_RGB_MAP8) {
    // Five bits of each channel index the map: 200 becomes 25 and 255 becomes 31.
    line[column] = target->map[r >> 3][g >> 3][b >> 3];
  } else if (write == WRITE_PALETTE8) {
    line[column] = static_cast<uint8_t>(palette_index(target->palette.get(), r, g, b));
  }
}

// One instance per write kind settles the format at compile time rather than at each pixel. The
// packed colours must be 0xRRGGBB with a clear top byte, because red is taken by the shift alone
// and then indexes tables.
template <PIXEL_WRITE write>
void store_row(const PIXEL_TARGET *target, uint8_t *line, const uint32_t *packed, const ROW_CANCEL &cancel) {
  for (int32_t c = 0; c < target->width; c++) {
    const uint32_t p = packed[c];
    store<write>(target, line, c, static_cast<int>(p >> 16), static_cast<int>(p >> 8 & 0xFF),
                 static_cast<int>(p & 0xFF));
    // Tested after the store, so a cut leaves the row written up to and including this column, and
    // the rest untouched.
    if (row_cut(cancel)) return;
  }
}

// The packed words must already have their channels at the target's own shifts; only the fixed
// alpha bits are added here.
static void store_words32(const PIXEL_TARGET *target, uint8_t *line, const uint32_t *packed, const ROW_CANCEL &cancel) {
  const uint32_t fixed_bits = target->fixed_bits;
  for (int32_t c = 0; c < target->width; c++) {
    const uint32_t word = packed[c] | fixed_bits;
    memcpy(line + 4 * static_cast<size_t>(c), &word, 4);
    if (row_cut(cancel)) return;
  }
}

/* A pixel's store for the plain path. */
static void store_any(const PIXEL_TARGET *target, uint8_t *line, int32_t column, int r, int g, int b) {
  switch (target->write) {
    case WRITE_WORDS16:
      return store<WRITE_WORDS16>(target, line, column, r, g, b);
    case WRITE_BYTES24:
      return store<WRITE_BYTES24>(target, line, column, r, g, b);
    case WRITE_BYTES_RGB:
      return store<WRITE_BYTES_RGB>(target, line, column, r, g, b);
    case WRITE_RGB_MAP8:
      return store<WRITE_RGB_MAP8>(target, line, column, r, g, b);
    case WRITE_PALETTE8:
      return store<WRITE_PALETTE8>(target, line, column, r, g, b);
    // target_put_pixel stores 32-bit words itself and hands putpixel targets to their function, so
    // neither kind has work here.
    case WRITE_WORDS32:
    case WRITE_PUTPIXEL:
      return;
  }
}

// The target's own function, if set, comes before any write kind. Otherwise a 32-bit word is built
// on the spot: for RGBA on a little-endian machine (0x12, 0x34, 0x56) gives 0xFF563412, which lies
// in memory as 12 34 56 FF.
void target_put_pixel(const PIXEL_TARGET *target, int32_t column, int32_t row, int r, int g, int b) {
  if (target->put_pixel) {
    target->put_pixel(target, column, row, r, g, b);
  } else if (target->write == WRITE_WORDS32) {
    const uint32_t word = static_cast<uint32_t>(r) << target->r_shift | static_cast<uint32_t>(g) << target->g_shift |
                          static_cast<uint32_t>(b) << target->b_shift | target->fixed_bits;
    memcpy(row_address(target, row) + 4 * static_cast<size_t>(column), &word, 4);
  } else {
    store_any(target, row_address(target, row), column, r, g, b);
  }
}

// Stores a whole row of packed colours, choosing the loop once per row. How the colours must be
// packed depends on the write kind: the target's shifts for 32-bit words, 0xRRGGBB for the others.
void target_store_row(const PIXEL_TARGET *target, int32_t row, const uint32_t *packed, const ROW_CANCEL &cancel) {
  uint8_t *line = row_address(target, row);
  switch (target->write) {
    case WRITE_WORDS32:
      return store_words32(target, line, packed, cancel);
    case WRITE_WORDS16:
      return store_row<WRITE_WORDS16>(target, line, packed, cancel);
    case WRITE_BYTES24:
      return store_row<WRITE_BYTES24>(target, line, packed, cancel);
    case WRITE_BYTES_RGB:
      return store_row<WRITE_BYTES_RGB>(target, line, packed, cancel);
    case WRITE_RGB_MAP8:
      return store_row<WRITE_RGB_MAP8>(target, line, packed, cancel);
    case WRITE_PALETTE8:
      return store_row<WRITE_PALETTE8>(target, line, packed, cancel);
    // Nothing is stored for this kind, so its pixels have to go through target_put_pixel one at a
    // time.
    case WRITE_PUTPIXEL:
      return;
  }
}
