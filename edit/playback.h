/*
 * Playing a scene that moves: the moment shown, running with the clock
 * while playing, stepped a frame at a time while paused, and the sources
 * as they stand at that moment. A still scene has one moment, and its
 * sources are the document's own.
 */
#ifndef EDIT_PLAYBACK_H
#define EDIT_PLAYBACK_H

#include <chrono>
#include <string>

#include "edit_scene.h"

/* Whether the scene moves. */
bool scene_moves(const EDIT_SCENE *scene);

/* What play and step say of a still scene. */
extern const char STILL_SCENE_SAID[];

/* p at now: plays a scene that moves, or pauses it; "" or, for a still
 * scene, STILL_SCENE_SAID. */
std::string play_or_pause(EDIT_SCENE *scene, std::chrono::steady_clock::time_point now);

/* The scene's sources at the moment shown. */
SOURCES playback_sources(const EDIT_SCENE *scene);

/* The sources at time (seconds from the loop's start) of a scene that
 * moves, as gradient-render draws that moment; a still scene's own. */
SOURCES sources_at(const EDIT_SCENE *scene, double time);

/* How near the moment shown a keyframe counts as at its frame: half a
 * frame, in seconds. */
double playback_reach(const EDIT_SCENE *scene);

/* The sources, made from base (the document's), that show as shown at the
 * moment shown: shown being playback_sources of base with edits made to
 * it. A key that moves takes its edit into its motion there
 * (scene_source_set_at): a keyframe at the frame shown, set or added, or
 * its wave or flicker moved. For a still scene, shown itself. */
SOURCES playback_edited(const EDIT_SCENE *scene, const SOURCES &base, const SOURCES &shown);

/* Pauses at the frame shown, so that an edit lands on a frame. */
void playback_pause(EDIT_SCENE *scene);

/* After the scene's duration or fps changed: a still scene at its one
 * moment, a moving one paused at a frame within its loop. */
void playback_settle(EDIT_SCENE *scene);

/* p: plays from the moment shown, or pauses at the frame it has reached. */
void playback_toggle(EDIT_SCENE *scene, std::chrono::steady_clock::time_point now);

/* , and .: the frame before or after the one shown (looping), paused. */
void playback_step(EDIT_SCENE *scene, int frames);

/* While playing, brings the moment shown to now; whether it moved. */
bool playback_advance(EDIT_SCENE *scene, std::chrono::steady_clock::time_point now);

/* "frame 12 of 60 at 0.80 s": the moment shown; "" when still. */
std::string playback_moment(const EDIT_SCENE *scene);

/* "frame 12 of 60 at 0.80 s, playing (p pauses)" for the status line;
 * "" when still. */
std::string playback_status(const EDIT_SCENE *scene);

#endif
