/*
 * The loader's messages: names and values quoted so that a message is
 * always one plain line, near names suggested for a misspelt one, and
 * the whole put into a SCENE_ERROR as "NAME:LINE:COLUMN: what".
 */
#ifndef SCENE_SCENE_MESSAGES_H
#define SCENE_SCENE_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene.h"

/* A name from the file, in double quotes, control characters, quotes and
 * backslashes escaped, cut after 64 bytes (at a character's start). */
std::string scene_quoted(std::string_view text);

/* " (did you mean "x"?)" for the nearest of the names, if one is near. */
std::string scene_suggestion(std::string_view wrong, const std::vector<std::string_view> &names);

/* a, b, c */
std::string scene_joined(const std::vector<std::string_view> &names);

/* "a", "b" or "c" */
std::string scene_alternatives(const std::vector<std::string_view> &names);

/* Fills error (when given) with "NAME:LINE:COLUMN: what", or "NAME: what"
 * for line 0: the name escaped, and shortened so that the rest fits. */
void scene_report(SCENE_ERROR *error, const char *name, int32_t line, int32_t column, const std::string &what);

/* A refusal as its parts, for a caller that shows it in its own words:
 * the text's name, the place (line 0 for none), the source it is about
 * (from 1; 0 for the scene itself), what is wrong, and the key whose value
 * it is about when what names that key first ("" otherwise). */
struct SCENE_FAULT {
  std::string name;
  int32_t line = 0, column = 0;
  int32_t source = 0;
  std::string what;
  std::string key;
};

/* The fault as a SCENE_ERROR (when given): "NAME:LINE:COLUMN: source N:
 * what", each part there only when the fault has it. */
void scene_fault_report(SCENE_ERROR *error, const SCENE_FAULT &fault);

#endif
