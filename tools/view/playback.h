/*
 * Playing a scene that moves: the moment shown, running with the clock
 * while playing, stepped a frame at a time while paused, and the sources
 * as they stand at that moment. A still scene has one moment, and its
 * sources are the document's own.
 */
#ifndef VIEW_PLAYBACK_H
#define VIEW_PLAYBACK_H

#include <chrono>
#include <string>

#include "view_scene.h"

/* Whether the scene moves. */
bool scene_moves(const VIEW_SCENE *scene);

/* The scene's sources at the moment shown. */
SOURCES playback_sources(const VIEW_SCENE *scene);

/* How near the moment shown a keyframe counts as at its frame: half a
 * frame, in seconds. */
double playback_reach(const VIEW_SCENE *scene);

/* The sources, made from base (the document's), that show as shown at the
 * moment shown: shown being playback_sources of base with edits made to
 * it. A key that moves takes its edit into its motion there
 * (scene_source_set_at): a keyframe at the frame shown, set or added, or
 * its wave or flicker moved. For a still scene, shown itself. */
SOURCES playback_edited(const VIEW_SCENE *scene, const SOURCES &base, const SOURCES &shown);

/* Pauses at the frame shown, so that an edit lands on a frame. */
void playback_pause(VIEW_SCENE *scene);

/* p: plays from the moment shown, or pauses at the frame it has reached. */
void playback_toggle(VIEW_SCENE *scene, std::chrono::steady_clock::time_point now);

/* , and .: the frame before or after the one shown (looping), paused. */
void playback_step(VIEW_SCENE *scene, int frames);

/* While playing, brings the moment shown to now; whether it moved. */
bool playback_advance(VIEW_SCENE *scene, std::chrono::steady_clock::time_point now);

/* "frame 12 of 60 at 0.80 s": the moment shown; "" when still. */
std::string playback_moment(const VIEW_SCENE *scene);

/* "frame 12 of 60 at 0.80 s, playing (p pauses)" for the status line;
 * "" when still. */
std::string playback_status(const VIEW_SCENE *scene);

#endif
