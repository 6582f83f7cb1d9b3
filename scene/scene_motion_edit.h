/*
 * Editing a source that moves where its motion is seen: a value given to a
 * key at a moment of the loop becomes part of the key's motion there, so
 * that the source then shows that value at that moment.
 */
#ifndef SCENE_SCENE_MOTION_EDIT_H
#define SCENE_SCENE_MOTION_EDIT_H

#include <string>
#include <string_view>

#include "scene_source.h"

/* The source that shows as `shown` at time t (0 <= t < duration), where
 * `shown` is scene_source_at(source, t, duration) with some of its values
 * changed. For each changed key that moves:
 * - by keyframes, the keyframe nearest t within reach seconds (half a
 *   frame, say) takes the new value, or, with none there, a new keyframe
 *   at t holds it;
 * - by a wave, its min and max move by the change;
 * - by a flicker, the key's own value moves by the change;
 * a wave or a flicker only as far as keeps the key within its range. A key
 * that does not move takes the new value, as do the shape, the blend and
 * the curve's coefficients and scale. The motions are the source's own;
 * those of `shown` are not read. A float key's motion holds floats, as
 * the loader reads them. */
SCENE_SOURCE scene_source_set_at(const SCENE_SOURCE &source, const SCENE_SOURCE &shown, double t, double duration,
                                 double reach);

/* The source's motion of key (as an animate table names it), or none. */
const SCENE_MOTION *scene_source_motion(const SCENE_SOURCE &source, std::string_view key);

/* The motion's keyframe nearest time t within reach seconds, or none. */
const SCENE_KEYFRAME *scene_keyframe_near(const SCENE_MOTION &motion, double t, double reach);

/* Gives the source a keyframe of key (as an animate table names it) at
 * time t, holding the value the source shows there: the keyframe within
 * reach set, or one added; a key that does not move yet starts to move by
 * keyframes, from this one. Returns "" or why not: a key that moves by a
 * wave or a flicker, or one the source's shape has not. */
std::string scene_source_keyframe(SCENE_SOURCE *source, const std::string &key, double t, double duration,
                                  double reach);

/* The source with its keyframe of key at time t (within reach) taken out;
 * a key's last keyframe stays, for its motion to hold a value. Returns ""
 * or why not. */
std::string scene_source_remove_keyframe(SCENE_SOURCE *source, const std::string &key, double t, double reach);

/* The source with its keyframe of key at time t (within reach) moved to
 * time to (0 <= to < the loop's duration), in its place in time; one
 * already at to gives way. Returns whether there was one at t. */
bool scene_source_move_keyframe(SCENE_SOURCE *source, const std::string &key, double t, double to, double reach);

#endif
