/*
 * Copy, cut and paste as the core decides them, with a clipboard of the
 * test's own: what goes on it, what is removed and when, what the status
 * line says, and that a failing clipboard changes nothing.
 */
#include "clipboard_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "commands.h"
#include "editor.h"
#include "points_scene.h"

namespace {

// Drives copy_selection and paste_clipboard with lambdas standing in for a clipboard. An empty
// string returned by a lambda means it worked, and text returned by the copying one is a failure
// that ends up in the status line. Captured flags and strings show whether a lambda ran and what
// text passed through it, after which the scene itself is checked. The cut test keeps one scene
// and one string throughout, so its order matters: the paste reads the text the cut left there.
TEST(ClipboardCommands, NothingSelectedPutsNothing) {
  EDIT_SCENE scene = points_scene(2);
  bool put = false;
  const CLIPBOARD_OUTCOME outcome = copy_selection(&scene, false, [&](const std::string &) {
    put = true;
    return std::string();
  });
  EXPECT_FALSE(put);
  EXPECT_EQ("select sources first (click, shift+click, a rectangle, or ctrl+a)", outcome.said);
}

TEST(ClipboardCommands, ACutIsOneChangeMadeOnlyOnceTheClipboardHasTheText) {
  EDIT_SCENE scene = points_scene(3);
  // Sources 0 and 2 of x = 0, 10, 20 are not neighbours, so the one left after the cut must be x =
  // 10.
  select_these(&scene, {0, 2}, 2);
  std::string clipboard;
  CLIPBOARD_OUTCOME outcome = copy_selection(&scene, true, [](const std::string &) { return std::string("no owner"); });
  EXPECT_EQ("no owner", outcome.said);
  EXPECT_EQ(3u, scene.document.sources.size()) << "a clipboard that failed: nothing cut";
  outcome = copy_selection(&scene, true, [&](const std::string &text) {
    clipboard = text;
    return std::string();
  });
  EXPECT_EQ("2 sources cut to the clipboard", outcome.said);
  EXPECT_EQ(1u, scene.document.sources.size());
  EXPECT_EQ(10, scene.document.sources[0].x);
  // The old index 2 would lie past the single source left.
  EXPECT_EQ(-1, scene.selected);
  EXPECT_EQ(0u, clipboard.rfind("[[source]]\nshape = \"point\"\nx = 0\n", 0)) << clipboard;
  // One undo restores both sources, so the cut was one step.
  ASSERT_TRUE(undo_or_redo(&scene, false));
  EXPECT_EQ(3u, scene.document.sources.size());

  /* And back: pasted after the scene's sources, selected. */
  outcome = paste_clipboard(
      &scene,
      [&](std::string *text) {
        *text = clipboard;
        return std::string();
      },
      false, 0, 0);
  EXPECT_EQ("pasted 2 sources", outcome.said);
  EXPECT_FALSE(outcome.failed);
  ASSERT_EQ(5u, scene.document.sources.size());
  EXPECT_EQ((std::vector<int32_t>{3, 4}), selection_of(&scene));
  EXPECT_EQ(20, scene.document.sources[4].x);
}

TEST(ClipboardCommands, APasteThatFailsSaysSoAndChangesNothing) {
  EDIT_SCENE scene = points_scene(1);
  const CLIPBOARD_OUTCOME outcome = paste_clipboard(
      &scene,
      [](std::string *text) {
        *text = "[[source]]\nshape = \"point\"\n";
        // Reading succeeds here; the text itself is what gets refused.
        return std::string();
      },
      false, 0, 0);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(0u, outcome.said.rfind("nothing pasted: clipboard:", 0)) << outcome.said;
  EXPECT_EQ(1u, scene.document.sources.size());
  // A failed paste must leave no step in the history either.
  EXPECT_FALSE(undo_or_redo(&scene, false));
}

TEST(ClipboardCommands, ASceneUnderAnErrorReadsNoClipboard) {
  EDIT_SCENE scene = points_scene(1);
  scene.error = "broken.toml:1:1: expected a key";
  bool got = false;
  const CLIPBOARD_OUTCOME outcome = paste_clipboard(
      &scene,
      [&](std::string *) {
        got = true;
        return std::string();
      },
      false, 0, 0);
  EXPECT_FALSE(got);
  EXPECT_EQ(NOT_EDITABLE, outcome.said);
}

}  // namespace
