/*
 * Keyframes from the window: k gives the selected sources a keyframe at
 * the frame shown, of the keys the last change changed, or of a key the
 * user picks from those the sources can move.
 */
#ifndef EDIT_KEYFRAMES_H
#define EDIT_KEYFRAMES_H

#include <string>
#include <vector>

#include "edit_scene.h"

/* The keys (as an animate table names them: "x", "color") whose values
 * the last change of the history changed, directly or by their motion, in
 * the order animate tables list them; none after no change. */
std::vector<std::string> keys_last_changed(const EDIT_SCENE *scene);

/* The keys k would give keyframes: those of keys_last_changed that a
 * selected source can move; none when the user must pick. */
std::vector<std::string> keyframe_keys(const EDIT_SCENE *scene);

/* The keys to pick from: those some selected source can move. */
std::vector<std::string> keyframe_choices(const EDIT_SCENE *scene);

/* k: the menu of keys to pick from, when the last change changed none and
 * the selection can move some in a scene that moves; else none, and k
 * gives keyframe_keys (or says why not). */
std::vector<std::string> keyframe_menu(const EDIT_SCENE *scene);

/* Gives every selected source that can move them a keyframe of keys at
 * the frame shown, holding the values shown: one change, paused there.
 * Returns what the status line says ("keyframe of x, y at frame 12", or
 * why not: a still scene, a key moving by a wave). */
std::string add_keyframes(EDIT_SCENE *scene, const std::vector<std::string> &keys);

#endif
