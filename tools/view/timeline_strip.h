/*
 * The timeline strip between the picture and the status line: the loop of
 * a scene that moves, its frames, the frame shown, and the selected
 * sources' keyframes as marks (edit/timeline.h decides what a press does).
 */
#ifndef VIEW_TIMELINE_STRIP_H
#define VIEW_TIMELINE_STRIP_H

#include <allegro.h>

#include "edit_scene.h"
#include "gestures.h"
#include "timeline.h"

/* The strip's height at the text's scale. */
int timeline_height(int scale);

/* Draws it with its top at row top of frame: empty for a still scene. */
void draw_timeline(BITMAP *frame, int top, const EDIT_SCENE *scene, const POINTER_MARKS &marks, int scale);

#endif
