/*
 * Copy, cut and paste: the selection as clipboard text and back
 * (paste.cpp), each a change of the history.
 */
#include "clipboard_commands.h"

#include "commands.h"
#include "editor.h"
#include "paste.h"

namespace {

// Turns the selected sources into clipboard text, and clipboard text into sources added at the end
// of the list. Each command is a chain of steps sharing one reason string: a step runs only while
// that string is empty, and the edit comes last, so a failure at the clipboard or in reading the
// text leaves the sources alone. The clipboard itself is reached through the function the caller
// hands in.
std::string sources_counted(size_t count) { return std::to_string(count) + (count == 1 ? " source" : " sources"); }

}  // namespace

CLIPBOARD_OUTCOME copy_selection(EDIT_SCENE *scene, bool cut, const CLIPBOARD_PUT &put) {
  keep_selection_valid(scene);
  const std::vector<int32_t> chosen = selection_of(scene);
  if (!scene->has_good || chosen.empty()) return {"select sources first (click, shift+click, a rectangle, or ctrl+a)"};
  if (cut && !editable(scene)) return {NOT_EDITABLE};
  SOURCES picked;
  for (int32_t i : chosen) picked.push_back(scene->document.sources[static_cast<size_t>(i)]);
  std::string text;
  std::string why = sources_as_text(picked, scene->document.duration, &text);
  if (why.empty()) why = put(text);
  scene->history.naming = "cut";
  if (why.empty() && cut)
    why = edit_sources(
        scene,
        [&](SOURCES *sources, int32_t *) {
          // From the back of chosen: with {1, 3}, 3 goes first, as erasing 1 first would slide the
          // source at 3 down to 2.
          for (size_t k = chosen.size(); k-- > 0;) sources->erase(sources->begin() + chosen[k]);
        },
        true);
  if (!why.empty()) return {why};
  if (cut) select_one(scene, -1);
  return {sources_counted(picked.size()) + " " + (cut ? "cut" : "copied") + " to the clipboard"};
}

CLIPBOARD_OUTCOME paste_clipboard(EDIT_SCENE *scene, const CLIPBOARD_GET &get, bool at_pointer, int64_t x, int64_t y) {
  if (!editable(scene)) return {NOT_EDITABLE};
  std::string text;
  SOURCES pasted;
  std::string why = get(&text);
  if (why.empty()) why = sources_from_text(text, scene->document.duration, &pasted);
  if (why.empty() && at_pointer) why = centre_sources_at(&pasted, x, y, scene->time, scene->document.duration);
  // Taken before the insertion, as the place where the pasted ones will start: with 2 sources and
  // 3 pasted, 2, 3 and 4 get selected.
  const size_t first = scene->document.sources.size();
  scene->history.naming = "paste";
  if (why.empty())
    why = edit_sources(
        scene, [&](SOURCES *sources, int32_t *) { sources->insert(sources->end(), pasted.begin(), pasted.end()); },
        true);
  if (!why.empty()) return {"nothing pasted: " + why, true};
  std::vector<int32_t> added;
  for (size_t i = first; i < scene->document.sources.size(); i++) added.push_back(static_cast<int32_t>(i));
  select_these(scene, added, added.back());
  return {"pasted " + sources_counted(pasted.size())};
}
