/*
 * A look at a scene's text before the TOML parser sees it, for keys with
 * so many dotted parts (a.b.c...) that the parser, which follows them by
 * recursion, would run out of stack. No scene key has more than three
 * parts, so a bound far above that refuses nothing a scene could use.
 */
#ifndef SCENE_KEY_CHAINS_H
#define SCENE_KEY_CHAINS_H

#include <cstddef>
#include <cstdint>

/* The most parts a dotted key may have before it is refused unread. */
#define SCENE_MAX_KEY_PARTS 64

/* Where a dotted key of more than max_parts parts begins. */
struct KEY_CHAIN_PLACE {
  int64_t line;   /* 1-based */
  int64_t column; /* 1-based, in characters, as the parser counts */
};

/* Returns 1 and the place of the first dotted key (or table header) of
 * more than max_parts parts outside strings and comments, else 0. */
int find_long_key_chain(const char *text, size_t size, int64_t max_parts, KEY_CHAIN_PLACE *place);

#endif
