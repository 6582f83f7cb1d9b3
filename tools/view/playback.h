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

/* p: plays from the moment shown, or pauses where it is. */
void playback_toggle(VIEW_SCENE *scene, std::chrono::steady_clock::time_point now);

/* , and .: the frame before or after the one shown (looping), paused. */
void playback_step(VIEW_SCENE *scene, int frames);

/* While playing, brings the moment shown to now; whether it moved. */
bool playback_advance(VIEW_SCENE *scene, std::chrono::steady_clock::time_point now);

/* "frame 12 of 60 at 0.80 s, playing (p pauses)" for the status line;
 * "" when still. */
std::string playback_status(const VIEW_SCENE *scene);

#endif
