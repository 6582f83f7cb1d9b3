/*
 * The edits a user makes in the window, each one change in the scene's
 * history: moving, widening, restyling, adding, duplicating, removing and
 * reordering sources, undo and redo.
 */
#ifndef VIEW_EDITOR_H
#define VIEW_EDITOR_H

#include <cstdint>
#include <functional>
#include <string>

#include "view_scene.h"

/* Makes one change to the scene's sources through change, recorded for
 * undo when it changed anything (as part of a run of gesture, if any).
 * In a scene that moves, a change of values (not restructures) pauses it
 * and is made to the sources as shown at that frame (playback_edited).
 * Returns "" or why not (a structural change to a file whose sources are
 * an inline array). */
std::string edit_sources(VIEW_SCENE *scene, const std::function<void(SOURCES *, int32_t *selected)> &change,
                         bool restructures = false, EDIT_GESTURE gesture = GESTURE_NONE);

/* Sets the scene's own picture size (its width and height keys): one
 * change. */
void edit_size(VIEW_SCENE *scene, SCENE_SIZE size);

/* Puts the sources and size back as the file holds them: one change, which
 * undo takes back. */
void discard_edits(VIEW_SCENE *scene);

/* A radius as a source may hold it: held within 0 to INT32_MAX, none
 * (not a number) as 0. */
int32_t radius_within(double radius);

/* Moves a source by (dx, dy): a point's x and y, a line's row or column, a
 * curve's origin; a flat level has no place and stays. */
void move_source(SCENE_SOURCE *source, int64_t dx, int64_t dy);

/* A source's position, as move_source moves it. */
void source_position(const SCENE_SOURCE &source, int64_t *x, int64_t *y);
void set_source_position(SCENE_SOURCE *source, int64_t x, int64_t y);

/* The edit a key asks for, if it is one (pressed: readkey's value,
 * shifts: key_shifts); (at_x, at_y) is where a new source goes. Returns
 * false when the key is not an edit key. Sets *message when the edit
 * could not be made. */
bool edit_by_key(VIEW_SCENE *scene, int pressed, int shifts, int at_x, int at_y, std::string *message);

/* Whether edit_by_key would take the key as an edit (arrows only with a
 * source selected), without making it. */
bool is_edit_key(int pressed, int shifts, bool selected);

/* Lines of the help screen (F1) and of --help: every key and mouse action. */
extern const char *const editor_help[];

#endif
