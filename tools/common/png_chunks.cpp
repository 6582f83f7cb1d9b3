/*
 * PNG chunks: each its length, type, data and the CRC-32 of type and data
 * (the polynomial of ISO 3309, as zlib's crc32), big-endian throughout.
 */
#include "png_chunks.h"

namespace {

/* The most bytes of data in one IDAT or fdAT chunk. */
const size_t CHUNK_DATA = size_t{1} << 20;

// Entry n is the remainder of the single byte n after eight shifts, low bit first, so crc32_of can
// take a whole byte per lookup.
struct CRC_TABLE {
  uint32_t entry[256];
  CRC_TABLE() {
    for (uint32_t n = 0; n < 256; n++) {
      uint32_t c = n;
      for (int k = 0; k < 8; k++) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      entry[n] = c;
    }
  }
};

// Covers bytes from start to the end. The table is built once, on the first call.
uint32_t crc32_of(const std::string &bytes, size_t start) {
  static const CRC_TABLE table;
  uint32_t c = 0xffffffffu;
  for (size_t i = start; i < bytes.size(); i++)
    c = table.entry[(c ^ static_cast<unsigned char>(bytes[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void put32_big(std::string *out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                         static_cast<char>(v)};
  out->append(bytes, 4);
}

void put16_big(std::string *out, uint32_t v) {
  const char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
  out->append(bytes, 2);
}

// The CRC leaves out the length, so start is taken after it, and the sum is made over out itself
// before the CRC is appended.
void chunk(std::string *out, const char *type, const std::string &data) {
  put32_big(out, static_cast<uint32_t>(data.size()));
  const size_t start = out->size();
  out->append(type, 4);
  out->append(data);
  put32_big(out, crc32_of(*out, start));
}

}  // namespace

std::string png_start(int32_t width, int32_t height, int32_t frames) {
  std::string out("\x89PNG\r\n\x1a\n", 8), data;
  put32_big(&data, static_cast<uint32_t>(width));
  put32_big(&data, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes; without it the string would end after two.
  data += std::string("\x08\x02\x00\x00\x00", 5); /* 8 bits, RGB, deflate, adaptive filters, no interlace */
  chunk(&out, "IHDR", data);
  // acTL has to come before the first IDAT, so it belongs here; with frames at 0 the file is a
  // plain still PNG.
  if (frames > 0) {
    data.clear();
    put32_big(&data, static_cast<uint32_t>(frames));
    put32_big(&data, 0); /* loop forever */
    chunk(&out, "acTL", data);
  }
  return out;
}

// fcTL and fdAT chunks share one running number, so frames must be made in order with the same
// counter. With fps above 0 and a counter from 0, frame 0 uses 0 for its fcTL and none for its
// IDATs; frame 1 then uses 1 for its fcTL and 2 for its first fdAT.
std::string png_frame(int32_t frame, const std::string &stream, int32_t width, int32_t height, int32_t fps,
                      uint32_t *sequence) {
  std::string out, data;
  if (fps > 0) {
    put32_big(&data, (*sequence)++);
    put32_big(&data, static_cast<uint32_t>(width));
    put32_big(&data, static_cast<uint32_t>(height));
    put32_big(&data, 0);
    put32_big(&data, 0);
    put16_big(&data, 1); /* shown for 1/fps seconds */
    put16_big(&data, static_cast<uint32_t>(fps));
    data += std::string("\x00\x00", 2); /* nothing disposed, drawn over nothing */
    chunk(&out, "fcTL", data);
  }
  // A stream of 2.5 MiB becomes chunks of 1, 1 and 0.5 MiB; an empty one adds none.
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

std::string png_end() {
  std::string out;
  chunk(&out, "IEND", "");
  return out;
}

// Writes bytes + 1 bytes to out, the filter type first. Differences wrap modulo 256: 3 under 5
// gives 254, and the decoder's 254 + 5 wraps back to 3. The picture's first row needs zeros as
// above.
void png_filter_up(const unsigned char *row, const unsigned char *above, size_t bytes, unsigned char *out) {
  out[0] = 2;
  for (size_t i = 0; i < bytes; i++) out[1 + i] = static_cast<unsigned char>(row[i] - above[i]);
}
