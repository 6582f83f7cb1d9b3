/*
 * Editing a source that moves where its motion is seen: a value given to a
 * key at a moment of the loop becomes part of the key's motion there, so
 * that the source then shows that value at that moment.
 */
#ifndef SCENE_SCENE_MOTION_EDIT_H
#define SCENE_SCENE_MOTION_EDIT_H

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

#endif
