/*
 * The words that describe the selected source in the status line.
 */
#ifndef EDIT_SOURCE_STATUS_H
#define EDIT_SOURCE_STATUS_H

#include <cstdint>
#include <string>
#include <vector>

#include "edit_scene.h"
#include "scene_document.h"

/* The selected source in the file's own terms, for example "source 3 of 6:
 * point  x 320  y 330  radius 70  strength 1  falloff 8  color #ffe678  add",
 * and the keys it moves ("  moving: x (keyframe here), color"), a keyframe
 * counted here when it lies within reach seconds of time. */
std::string source_status(const std::vector<SCENE_SOURCE> &sources, int32_t selected, double time = 0.0,
                          double reach = -1.0);

/* A source's row in the list of sources: its number (from 1), shape,
 * place and radius ("3 point 320,330 r70"; a flat level's level), and "-"
 * when it subtracts. */
std::string list_row_text(const SCENE_SOURCE &source, int32_t index);

/* The status line's words for a scene's selection: a moving scene's moment
 * ("frame 12 of 60 at 0.80 s, paused; "), how many are selected, and the
 * selected source's words as shown at that moment; "" with none selected. */
std::string selection_status(const EDIT_SCENE *scene);

/* The status line with nothing selected: the moment shown of a scene that
 * moves, then the scene named name and how to go on. */
std::string status_of_scene(const EDIT_SCENE *scene, const std::string &name);

/* The title: "* torch.toml (animated)", the star for unsaved changes. */
std::string scene_title(const EDIT_SCENE *scene, const std::string &name);

#endif
