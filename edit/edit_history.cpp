/*
 * Edit history: a change is found as the run between the longest common
 * start and end of the sources before and after it (empty for a change of
 * size alone), so that moving one
 * source keeps that one source, and removing one keeps only it. A run of
 * one gesture on one source keeps the source as before the run's first
 * change and after its last.
 */
#include "edit_history.h"

#include <algorithm>

bool same_source(const SCENE_SOURCE &a, const SCENE_SOURCE &b) {
  return a.origin == b.origin && scene_source_equal(a, b);
}

/* Whether step changes sources and keeps them where they were. */
static bool in_place(const EDIT_STEP &step) { return step.before.size() == step.after.size() && !step.resizes; }

/* Whether step b takes up the run of sources where step a left it. */
static bool same_run(const EDIT_STEP &a, const EDIT_STEP &b) {
  if (a.at != b.at || a.after.size() != b.before.size()) return false;
  for (size_t i = 0; i < a.after.size(); i++)
    if (!same_source(a.after[i], b.before[i])) return false;
  return true;
}

/* The step from before to after: the run between their longest common
 * start and end. */
static EDIT_STEP step_between(const SOURCES &before, const SOURCES &after) {
  const size_t most = std::min(before.size(), after.size());
  size_t start = 0;
  while (start < most && same_source(before[start], after[start])) start++;
  size_t end = 0;
  while (end < most - start && same_source(before[before.size() - 1 - end], after[after.size() - 1 - end])) end++;
  EDIT_STEP step;
  step.at = start;
  step.before.assign(before.begin() + static_cast<std::ptrdiff_t>(start),
                     before.end() - static_cast<std::ptrdiff_t>(end));
  step.after.assign(after.begin() + static_cast<std::ptrdiff_t>(start), after.end() - static_cast<std::ptrdiff_t>(end));
  return step;
}

static bool changes_sources(const EDIT_STEP &step) { return !step.before.empty() || !step.after.empty(); }

/* A change of its own, never joined by the next. */
static void push_step(EDIT_HISTORY *history, EDIT_STEP step) {
  history->redo.clear();
  history->gesture = GESTURE_NONE;
  history->undo.push_back(std::move(step));
}

bool history_record(EDIT_HISTORY *history, const SOURCES &before, const SOURCES &after, EDIT_GESTURE gesture,
                    std::chrono::steady_clock::time_point now) {
  EDIT_STEP step = step_between(before, after);
  if (!changes_sources(step)) return false;
  step.what = history->naming;
  const bool goes_on = gesture != GESTURE_NONE && gesture == history->gesture && !history->undo.empty() &&
                       now - history->last_change < std::chrono::milliseconds(GESTURE_PAUSE_MS) && in_place(step) &&
                       in_place(history->undo.back()) && same_run(history->undo.back(), step);
  history->redo.clear();
  history->gesture = gesture;
  history->last_change = now;
  if (!goes_on) {
    history->undo.push_back(std::move(step));
    return true;
  }
  EDIT_STEP &run = history->undo.back();
  run.after = std::move(step.after);
  /* A run that came back to where it began (+ then -) is no change, and
   * its end: the step before it is another's. */
  bool back_at_start = true;
  for (size_t i = 0; i < run.before.size(); i++)
    back_at_start = back_at_start && same_source(run.before[i], run.after[i]);
  if (back_at_start) {
    history->undo.pop_back();
    history->gesture = GESTURE_NONE;
  }
  return true;
}

bool history_record_settings(EDIT_HISTORY *history, SCENE_SETTINGS before, SCENE_SETTINGS after) {
  return history_record_whole(history, SOURCES(), SOURCES(), before, after);
}

bool history_record_whole(EDIT_HISTORY *history, const SOURCES &before, const SOURCES &after,
                          SCENE_SETTINGS size_before, SCENE_SETTINGS size_after) {
  EDIT_STEP step = step_between(before, after);
  step.resizes = size_before != size_after;
  step.size_before = size_before;
  step.size_after = size_after;
  if (!changes_sources(step) && !step.resizes) return false;
  step.what = history->naming;
  push_step(history, std::move(step));
  return true;
}

/* Puts `to` where `from` is in sources, from step.at. */
static void replace_run(SOURCES *sources, size_t at, const SOURCES &from, const SOURCES &to) {
  const auto begin = sources->begin() + static_cast<std::ptrdiff_t>(at);
  sources->erase(begin, begin + static_cast<std::ptrdiff_t>(from.size()));
  sources->insert(sources->begin() + static_cast<std::ptrdiff_t>(at), to.begin(), to.end());
}

bool history_undo(EDIT_HISTORY *history, SOURCES *sources, SCENE_SETTINGS *size, std::string *what) {
  history->gesture = GESTURE_NONE;
  if (history->undo.empty()) return false;
  EDIT_STEP step = std::move(history->undo.back());
  if (what) *what = step.what;
  history->undo.pop_back();
  replace_run(sources, step.at, step.after, step.before);
  if (step.resizes) *size = step.size_before;
  history->redo.push_back(std::move(step));
  return true;
}

bool history_redo(EDIT_HISTORY *history, SOURCES *sources, SCENE_SETTINGS *size, std::string *what) {
  history->gesture = GESTURE_NONE;
  if (history->redo.empty()) return false;
  EDIT_STEP step = std::move(history->redo.back());
  if (what) *what = step.what;
  history->redo.pop_back();
  replace_run(sources, step.at, step.before, step.after);
  if (step.resizes) *size = step.size_after;
  history->undo.push_back(std::move(step));
  return true;
}

std::string step_name(const std::string &what, size_t sources) {
  return sources > 1 ? what + " of " + std::to_string(sources) + " sources" : what;
}

void history_clear(EDIT_HISTORY *history) {
  history->gesture = GESTURE_NONE;
  history->undo.clear();
  history->redo.clear();
  history->undo.shrink_to_fit();
  history->redo.shrink_to_fit();
}
