/*
 * The changes the editor makes to a scene, each one step of its history:
 * to its sources (at the frame shown, in a scene that moves), to its size,
 * back to the file; undo and redo; and where a source lies.
 */
#ifndef EDIT_EDITOR_H
#define EDIT_EDITOR_H

#include <cstdint>
#include <functional>
#include <string>

#include "edit_scene.h"

/* Makes one change to the scene's sources through change, recorded for
 * undo when it changed anything (as part of a run of gesture, if any).
 * In a scene that moves, a change of values (not restructures) pauses it
 * and is made to the sources as shown at that frame (playback_edited).
 * Returns "" or why not (a structural change to a file whose sources are
 * an inline array). */
std::string edit_sources(EDIT_SCENE *scene, const std::function<void(SOURCES *, int32_t *selected)> &change,
                         bool restructures = false, EDIT_GESTURE gesture = GESTURE_NONE);

/* Sets the scene's own settings (its width, height, duration and fps
 * keys): one change. */
void edit_settings(EDIT_SCENE *scene, SCENE_SETTINGS settings);

/* Puts the sources and size back as the file holds them: one change, which
 * undo takes back. */
void discard_edits(EDIT_SCENE *scene);

/* r, the file unchanged on disk since it was read or written: the sources
 * and settings put back as it holds them, one change (undo brings the
 * edits back). Returns what the status line says. */
std::string back_to_file(EDIT_SCENE *scene);

/* A radius as a source may hold it: held within 0 to INT32_MAX, none
 * (not a number) as 0. */
int32_t radius_within(double radius);

/* A coordinate as a source may hold it: within 32 bits. */
int32_t coordinate_within(int64_t v);

/* Moves a source by (dx, dy): a point's x and y, a line's row or column, a
 * curve's origin; a flat level has no place and stays. */
void move_source(SCENE_SOURCE *source, int64_t dx, int64_t dy);

/* A source's position, as move_source moves it. */
void source_position(const SCENE_SOURCE &source, int64_t *x, int64_t *y);
void set_source_position(SCENE_SOURCE *source, int64_t x, int64_t y);

/* A copy of each source of chosen (indices in file order) just after it,
 * moved by (dx, dy) with its motion where that keeps every value in range.
 * Returns the copies' indices, in file order. */
std::vector<int32_t> insert_copies(SOURCES *sources, const std::vector<int32_t> &chosen, int64_t dx, int64_t dy);

/* Undoes, or redoes, the last change: of the sources, or of the size.
 * Returns whether there was one, and says what it was in *what (when
 * given). */
bool undo_or_redo(EDIT_SCENE *scene, bool redo, std::string *what = nullptr);

#endif
