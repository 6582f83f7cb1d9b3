/*
 * The dotted-key bound: a small lexer that knows just enough TOML to tell
 * keys from strings and comments. It counts the dots that join key parts
 * (bare words or quoted strings, spaces allowed around each dot); a float
 * such as 1.5 counts as a chain of two parts, which is harmless.
 */
#include "key_chains.h"

namespace {

struct Cursor {
  const char *text;
  size_t size;
  size_t at = 0;
  int64_t line = 1;
  int64_t column = 1;

  bool more() const { return at < size; }
  char peek(size_t ahead = 0) const { return at + ahead < size ? text[at + ahead] : '\0'; }
  bool starts(const char *word) const {
    for (size_t i = 0; word[i]; i++)
      if (peek(i) != word[i]) return false;
    return true;
  }
  /* One byte on; columns count characters, so UTF-8 continuation bytes add
   * none. */
  void step() {
    const auto c = static_cast<unsigned char>(text[at++]);
    if (c == '\n') {
      line++;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      column++;
    }
  }
  void skip(size_t count) {
    for (size_t i = 0; i < count && more(); i++) step();
  }
};

bool is_bare(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

/* Past a string whose opening quote is at the cursor. A one-line string
 * ends at its line's end even when unclosed: the parser stops there too. */
void skip_string(Cursor *cursor) {
  const char quote = cursor->peek();
  const bool basic = quote == '"';
  const char triple[4] = {quote, quote, quote, '\0'};
  if (cursor->starts(triple)) {
    cursor->skip(3);
    while (cursor->more() && !cursor->starts(triple)) cursor->skip(basic && cursor->peek() == '\\' ? 2 : 1);
    cursor->skip(3);
    /* A closing run may hold up to two more quotes of the content. */
    for (int extra = 0; extra < 2 && cursor->peek() == quote; extra++) cursor->step();
    return;
  }
  cursor->step();
  while (cursor->more() && cursor->peek() != quote && cursor->peek() != '\n')
    cursor->skip(basic && cursor->peek() == '\\' && cursor->peek(1) != '\n' ? 2 : 1);
  if (cursor->peek() == quote) cursor->step();
}

void skip_blanks(Cursor *cursor) {
  while (cursor->peek() == ' ' || cursor->peek() == '\t') cursor->step();
}

/* Past one key part (a bare word or a string) at the cursor; false when
 * none is there. */
bool skip_part(Cursor *cursor) {
  const char c = cursor->peek();
  if (c == '"' || c == '\'') {
    skip_string(cursor);
    return true;
  }
  if (!is_bare(c)) return false;
  while (is_bare(cursor->peek())) cursor->step();
  return true;
}

}  // namespace

int find_long_key_chain(const char *text, size_t size, int64_t max_parts, KEY_CHAIN_PLACE *place) {
  Cursor cursor{text ? text : "", text ? size : 0};
  while (cursor.more()) {
    const char c = cursor.peek();
    if (c == '#') {
      while (cursor.more() && cursor.peek() != '\n') cursor.step();
      continue;
    }
    const KEY_CHAIN_PLACE start = {cursor.line, cursor.column};
    if (!skip_part(&cursor)) {
      cursor.step();
      continue;
    }
    int64_t parts = 1;
    for (;;) {
      skip_blanks(&cursor);
      if (cursor.peek() != '.') break;
      cursor.step();
      skip_blanks(&cursor);
      if (!skip_part(&cursor)) break;
      if (++parts > max_parts) {
        if (place) *place = start;
        return 1;
      }
    }
  }
  return 0;
}
