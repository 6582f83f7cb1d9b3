/*
 * Playback: the moment shown is a time within the loop; a frame is the
 * time N / fps, as gradient-render draws it.
 */
#include "playback.h"

#include <algorithm>
#include <cmath>

#include "scene_motion_edit.h"

namespace {

/* The frame shown: the last whose time is not after the moment. */
int frame_at(const SCENE_DOCUMENT &document, double time) {
  // The product can round to just under a whole frame, so the loops correct the guess with the
  // same division that sets scene->time elsewhere. For 0.29 s at 100 frames a second the product
  // falls just below 29 and floors to 28; 29 / 100.0 is not after 0.29, so the second loop gives
  // 29.
  int n = static_cast<int>(std::floor(time * document.fps));
  while (n > 0 && n / static_cast<double>(document.fps) > time) n--;
  while ((n + 1) / static_cast<double>(document.fps) <= time) n++;
  return n;
}

}  // namespace

const char STILL_SCENE_SAID[] =
    "a still scene: give it a duration in the scene's box (enter with nothing selected) to make it move";

std::string play_or_pause(EDIT_SCENE *scene, std::chrono::steady_clock::time_point now) {
  if (!scene_moves(scene)) return STILL_SCENE_SAID;
  playback_toggle(scene, now);
  return "";
}

bool scene_moves(const EDIT_SCENE *scene) { return scene->has_good && scene->document.duration > 0.0; }

SOURCES playback_sources(const EDIT_SCENE *scene) { return sources_at(scene, scene->time); }

SOURCES sources_at(const EDIT_SCENE *scene, double time) {
  if (!scene_moves(scene)) return scene->document.sources;
  SOURCES at = scene->document.sources;
  // Each copy is both the source read and the place its values are written; the document itself
  // keeps its own values and motions.
  for (SCENE_SOURCE &source : at) scene_source_values_at(source, time, scene->document.duration, &source);
  return at;
}

double playback_reach(const EDIT_SCENE *scene) { return 0.5 / scene->document.fps; }

SOURCES playback_edited(const EDIT_SCENE *scene, const SOURCES &base, const SOURCES &shown) {
  // Edits are matched to base by index. If sources were added or removed the pairs no longer hold,
  // and shown is returned as it is.
  if (!scene_moves(scene) || base.size() != shown.size()) return shown;
  const SCENE_DOCUMENT &document = scene->document;
  SOURCES edited(shown.size());
  for (size_t i = 0; i < shown.size(); i++)
    edited[i] = scene_source_set_at(base[i], shown[i], scene->time, document.duration, playback_reach(scene));
  return edited;
}

void playback_pause(EDIT_SCENE *scene) {
  // When already paused, the time is left exactly as it stands.
  if (!scene->playing) return;
  scene->playing = false;
  scene->time = frame_at(scene->document, scene->time) / static_cast<double>(scene->document.fps);
}

void playback_settle(EDIT_SCENE *scene) {
  scene->playing = false;
  if (!scene_moves(scene)) {
    scene->time = 0.0;
    return;
  }
  const SCENE_DOCUMENT &document = scene->document;
  // A shorter loop or another fps can leave the old moment past the end, so the frame is capped at
  // the last one. At 3.5 s and 10 frames a second the moment is frame 35; if the loop now has 20
  // frames, it becomes 19, at 1.9 s.
  const int frame = std::min(frame_at(document, scene->time), motion_frame_count(document.duration, document.fps) - 1);
  scene->time = frame / static_cast<double>(document.fps);
}

void playback_toggle(EDIT_SCENE *scene, std::chrono::steady_clock::time_point now) {
  if (!scene_moves(scene)) return;
  if (scene->playing) {
    playback_pause(scene);
    return;
  }
  scene->playing = true;
  // These two anchors, the moment and the clock reading at which play began, are all that
  // playback_advance needs, so both must be set whenever playing turns on.
  scene->play_from = scene->time;
  scene->play_start = now;
}

void playback_step(EDIT_SCENE *scene, int frames) {
  if (!scene_moves(scene)) return;
  const SCENE_DOCUMENT &document = scene->document;
  const int count = motion_frame_count(document.duration, document.fps);
  int frame = (frame_at(document, scene->time) + frames) % count;
  // The remainder of a negative number is negative or zero in C++, so stepping back past the start
  // needs count added. From frame 0 of 60, a step of -1 gives -1, then 59.
  if (frame < 0) frame += count;
  scene->playing = false;
  scene->time = frame / static_cast<double>(document.fps);
}

bool playback_advance(EDIT_SCENE *scene, std::chrono::steady_clock::time_point now) {
  if (!scene->playing || !scene_moves(scene)) return false;
  // Elapsed time is measured from the start of play rather than from the last call, so late or
  // uneven calls add no drift.
  const double elapsed = std::chrono::duration<double>(now - scene->play_start).count();
  const double time = motion_loop_time(scene->play_from + elapsed, scene->document.duration);
  // An unchanged moment returns false, telling the caller that nothing new is to be shown.
  if (time == scene->time) return false;
  scene->time = time;
  return true;
}

std::string playback_moment(const EDIT_SCENE *scene) {
  if (!scene_moves(scene)) return "";
  const SCENE_DOCUMENT &document = scene->document;
  /* Hundredths of a second, written the same in every locale. */
  const long hundredths = std::lround(scene->time * 100.0);
  // Seconds and hundredths are split as integers, and a single digit is padded: 1.05 s is 105,
  // split into 1 and "5", shown as "1.05". Frames count from 0, so the last of 60 reads "frame 59
  // of 60".
  const std::string cents = std::to_string(hundredths % 100);
  return "frame " + std::to_string(frame_at(document, scene->time)) + " of " +
         std::to_string(motion_frame_count(document.duration, document.fps)) + " at " +
         std::to_string(hundredths / 100) + "." + (cents.size() < 2 ? "0" : "") + cents + " s";
}

std::string playback_status(const EDIT_SCENE *scene) {
  if (!scene_moves(scene)) return "";
  return playback_moment(scene) + ", " +
         (scene->playing ? "playing (p pauses)" : "paused (p plays; comma and full stop step)");
}
