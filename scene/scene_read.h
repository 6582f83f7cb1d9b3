/*
 * Reading a scene's text: the TOML parsed once, every key checked against
 * the schema with the first problem in file order reported, and the
 * values collected in the file's terms. The loader builds a list from
 * them; the editor keeps them, and the parsed table's places of values.
 */
#ifndef SCENE_SCENE_READ_H
#define SCENE_SCENE_READ_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scene.h"
#include "scene_messages.h"
#include "scene_source.h"
#include "toml_parser.h"

struct SCENE_READ {
  int32_t width = SCENE_DEFAULT_WIDTH, height = SCENE_DEFAULT_HEIGHT;
  double duration = 0.0; /* seconds in a loop; 0 for a still scene */
  int32_t fps = SCENE_DEFAULT_FPS;
  std::vector<SCENE_SOURCE> sources; /* in file order, each its origin */
  toml::table table;                 /* as parsed: where each value lies */
};

/* Reads size bytes of text (at most SCENE_MAX_BYTES, keys of at most
 * SCENE_MAX_KEY_PARTS parts) into *read. Returns 0, or -1 with error (when
 * given) saying why, name standing for the file. */
int32_t scene_read(const char *name, const char *text, size_t size, SCENE_READ *read, SCENE_ERROR *error);

/* The same, the refusal in *fault (when given) as its parts. */
int32_t scene_read_fault(const char *name, const char *text, size_t size, SCENE_READ *read, SCENE_FAULT *fault);

/* "larger than 64 MiB; expected a scene of at most 67108864 bytes" */
std::string scene_too_large(void);

#endif
