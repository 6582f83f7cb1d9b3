/*
 * The table of commands: which command a key asks for (a key shared by
 * two commands going to the one that fits the selection), no binding
 * hidden behind another, and the help, the README's key table and the
 * gradient-view(1) manual naming exactly the table's keys.
 */
#include "commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor.h"
#include "gestures.h"
#include "playback.h"
#include "press_key.h"

namespace {

// Checks the command table from three sides: looking keys up in it, running commands through
// press_key and the core's own functions, and comparing its keys with the documentation. Lookup
// tests pass a key, its modifiers and whether something is selected to command_for_key, and
// compare the name found. Behaviour tests build a scene, press keys in order and read the message
// and the scene afterwards. The documentation tests turn the table, the README and the manual each
// into a set of key names, then compare the sets in both directions.
struct KeyCase {
  const char *key;
  int mods;
  bool selected;
  const char *command; /* its name, or "" for none */
};

// Rows repeat a key with other modifiers or another selection to pin down the choice: right nudges
// with a selection, goes to other scenes without one, and pans with ctrl in the selected row.
const KeyCase key_cases[] = {
    {"s", 0, true, "strength"},
    {"s", EDIT_SHIFT, true, "strength"},
    {"s", EDIT_CTRL, true, "save"},
    {"s", EDIT_CTRL | EDIT_SHIFT, true, "save all"},
    {"right", 0, true, "nudge"},
    {"right", EDIT_SHIFT, true, "nudge"},
    {"right", 0, false, "other scenes"},
    {"right", EDIT_CTRL, true, "pan"},
    {"right", EDIT_CTRL | EDIT_SHIFT, false, "pan"},
    {"space", EDIT_CTRL, false, "other scenes"},
    {"z", EDIT_CTRL, false, "undo"},
    {"z", EDIT_CTRL | EDIT_SHIFT, false, "redo"},
    {"y", EDIT_CTRL, false, "redo"},
    {"z", 0, false, ""},
    {"1", 0, false, "add a shape"},
    {"5", EDIT_SHIFT, false, "add a shape"},
    {"6", 0, false, ""},
    {"1", EDIT_CTRL, false, "1:1"},
    {"0", EDIT_CTRL, false, "whole picture"},
    {"0", EDIT_SHIFT, false, ""},
    {"+", EDIT_SHIFT, true, "radius"},
    {"keypad +", EDIT_SHIFT, true, "radius"},
    {"keypad +", EDIT_CTRL, true, ""},
    {"a", 0, false, "add a point"},
    {"a", EDIT_CTRL, false, "select all"},
    {"tab", EDIT_SHIFT, false, "select"},
    {"escape", EDIT_CTRL | EDIT_SHIFT, true, "cancel"},
    {"q", EDIT_CTRL, true, "quit"},
    {"w", EDIT_CTRL | EDIT_SHIFT, false, "quit"},
    {"q", 0, false, ""},
    {"v", EDIT_CTRL, false, "paste"},
    {"v", EDIT_CTRL | EDIT_SHIFT, false, "paste at the pointer"},
    {"click", 0, false, ""}, /* the pointer's gestures are not keys */
};

TEST(Commands, AKeyAsksForTheCommandThatFits) {
  for (const KeyCase &c : key_cases) {
    const EDIT_COMMAND *command = command_for_key(c.key, c.mods, c.selected);
    // A null command becomes "", so a row expecting no command compares like the others.
    EXPECT_EQ(c.command, std::string(command ? command->name : ""))
        << c.key << " with modifiers " << c.mods << (c.selected ? ", a source selected" : "");
  }
}

/* Every binding a key names (pointer actions aside) reaches its own
 * command: with nothing selected, and with a selection unless a command
 * that needs one takes the key then. */
TEST(Commands, NoBindingIsHiddenBehindAnother) {
  for (const EDIT_COMMAND &command : edit_commands())
    for (const EDIT_KEY &binding : command.keys) {
      if (is_pointer_action(binding)) continue;
      std::string key = binding.name;
      // Some binding names stand for several keys, which command_for_key is not asked for by that
      // name; one key of the group is tried for them all.
      if (key == "arrows") key = "up";
      if (key == "1 to 5") key = "3";
      for (bool selected : {true, false}) {
        // Without a selection such a command is not expected to answer its key.
        if (!selected && (command.flags & COMMAND_NEEDS_SELECTION)) continue;
        const EDIT_COMMAND *found = command_for_key(key, binding.mods, selected);
        // Being passed over is allowed just here: a selection exists and the winner needs one. The
        // comparison is by address, so it relies on command_for_key returning pointers into the
        // table that edit_commands() gives.
        if (selected && found && found != &command && (found->flags & COMMAND_NEEDS_SELECTION)) continue;
        EXPECT_EQ(command.name, std::string(found ? found->name : ""))
            << key_text(binding) << (selected ? " with a selection" : " with none");
      }
    }
}

TEST(Commands, HelpHasALineForEachCommandStartingWithItsKeys) {
  const std::vector<std::string> help = command_help();
  // Must hold before the loop, which pairs help line i with command i.
  ASSERT_EQ(edit_commands().size(), help.size());
  for (size_t i = 0; i < help.size(); i++)
    EXPECT_EQ(0u, help[i].rfind(command_keys_text(edit_commands()[i]) + ": ", 0)) << help[i];
  EXPECT_NE(help.end(), std::find(help.begin(), help.end(), "s / shift+s: strength up / down by 0.1"));
}

/* A front end's help: without the commands it does not offer, its own
 * names for keys where they differ. */
TEST(Commands, HelpShowsWhatTheFrontEndOffers) {
  // The first list names commands to leave out, the second gives a command another key text to
  // show.
  const HELP_KEYS page{{COMMAND_QUIT, COMMAND_OTHER_SCENE}, {{COMMAND_ZOOM_ACTUAL, "ctrl+shift+1"}}};
  const std::vector<std::string> help = command_help(page);
  // Two commands are left out and each has one line, hence two lines fewer.
  EXPECT_EQ(edit_commands().size() - 2, help.size());
  for (const std::string &line : help) {
    EXPECT_EQ(std::string::npos, line.find("ctrl+q")) << line;
    EXPECT_EQ(std::string::npos, line.find("other scenes")) << line;
  }
  EXPECT_NE(help.end(), std::find_if(help.begin(), help.end(),
                                     [](const std::string &line) { return line.rfind("ctrl+shift+1: 1:1", 0) == 0; }));
}

/* Keys whose words and effect both front ends take from the core. */
EDIT_SCENE moving_scene(void) {
  // Four seconds at 15 frames a second give 60 frames, 0 to 59, which the stepping test counts on.
  EDIT_SCENE scene;
  const std::string text =
      "duration = 4\nfps = 15\n[[source]]\nshape = \"point\"\nx = 1\ny = 2\ncolor = [1, 2, 3]\nradius = 4\n"
      "animate.x = [[0, 1], [4, 9]]\n";
  SCENE_ERROR error;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot be
  // used in a function that returns a scene.
  EXPECT_EQ(0, scene_document_load(&scene.document, "torch.toml", text.data(), text.size(), &error));
  scene_file_read(&scene);
  return scene;
}

TEST(Commands, AStepGoesFromTheFrameShown) {
  EDIT_SCENE scene = moving_scene();
  scene.time = 0.04; /* within frame 0 of 15 a second (a page's ?time=0.04) */
  std::string said;
  ASSERT_TRUE(press_key(&scene, ".", 0, &said));
  // 0.04 s times 15 is 0.6, so frame 0 is showing and the step lands on frame 1, at 1/15 s, not at
  // 0.04 + 1/15.
  EXPECT_EQ(1.0 / 15, scene.time);
  ASSERT_TRUE(press_key(&scene, ",", 0, &said));
  // The first comma goes from frame 1 to frame 0, and this one wraps round to frame 59.
  ASSERT_TRUE(press_key(&scene, ",", 0, &said));
  EXPECT_EQ(59.0 / 15, scene.time) << "back past the first frame to the last";
  EDIT_SCENE still;
  still.has_good = true;
  // The key is still taken in a scene with no duration; it answers with a message instead of
  // moving the time.
  ASSERT_TRUE(press_key(&still, ".", 0, &said));
  EXPECT_EQ(STILL_SCENE_SAID, said);
}

TEST(Commands, TheEyedropperStartsOnlyWithASelection) {
  EDIT_SCENE scene = moving_scene();
  // Starts as true so that the refusal has to write false, not merely leave the flag alone.
  bool starts = true;
  EXPECT_EQ("select sources first, then i and a click takes a colour from the picture",
            eyedropper_start(&scene, &starts));
  EXPECT_FALSE(starts);
  select_one(&scene, 0);
  eyedropper_start(&scene, &starts);
  EXPECT_TRUE(starts);
}

TEST(Commands, BackToTheFileIsOneChangeUndoTakesBack) {
  EDIT_SCENE scene = moving_scene();
  // A scene just loaded must count as unchanged, or there would be something to reload here.
  EXPECT_EQ("the file is as it was read: nothing to reload", back_to_file(&scene));
  select_one(&scene, 0);
  std::string said;
  ASSERT_TRUE(press_key(&scene, "s", 0, &said));
  // Position 0 means the message begins with these words.
  EXPECT_EQ(0u, back_to_file(&scene).find("changes discarded"));
  EXPECT_FALSE(unsaved(&scene));
  ASSERT_TRUE(undo_or_redo(&scene, false));
  EXPECT_TRUE(unsaved(&scene)) << "the edit is back";
}

TEST(Commands, TheCoreRefusesToEditASceneUnderAnError) {
  EDIT_SCENE scene;
  scene.has_good = true;
  scene.error = "scene.toml:3:1: expected a number";
  scene.document.sources.resize(1);
  // Saved and current sources start out equal, so the scene has no edit of its own before the key
  // is pressed.
  scene.saved = scene.document.sources;
  std::string message;
  // True means the key was taken, even though the edit is refused; the refusal shows in the
  // message and the source count.
  ASSERT_TRUE(press_key(&scene, "a", 0, &message));
  EXPECT_EQ(NOT_EDITABLE, message);
  EXPECT_EQ(1u, scene.document.sources.size());
}

TEST(Commands, UndoAndRedoSayWhatTheyTookBack) {
  EDIT_SCENE scene;
  scene.has_good = true;
  scene.document.sources.resize(1);
  scene.saved = scene.document.sources;
  scene.selected = 0;
  std::string message;
  ASSERT_TRUE(press_key(&scene, "s", 0, &message));
  ASSERT_TRUE(press_key(&scene, "a", 0, &message));
  // Undo goes backwards through the two edits: the point added last goes first, then the strength.
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_EQ("undone: add a point", message);
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_EQ("undone: strength", message);
  // Redo brings back the step undone last, the strength, while the added point stays undone.
  ASSERT_TRUE(press_key(&scene, "y", EDIT_CTRL, &message));
  EXPECT_EQ("redone: strength", message);
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  // The redone strength was the one step left, so the second of these undos finds an empty
  // history.
  EXPECT_EQ("nothing to undo", message);

  /* And of how many, when more than one. */
  scene.document.sources.resize(3);
  // The resize above goes round the history; the nudge of these two is the step to be undone.
  select_these(&scene, {0, 2}, 2);
  ASSERT_TRUE(press_key(&scene, "right", 0, &message));
  ASSERT_TRUE(press_key(&scene, "z", EDIT_CTRL, &message));
  EXPECT_EQ("undone: nudge of 2 sources", message);
}

/* Documentation: every key the table binds, and nothing else. */

std::string file_text(const char *path) {
  // A file that cannot be opened gives an empty string, which later shows up as every key of the
  // table missing.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string without(const std::string &text, char gone) {
  std::string out;
  for (char c : text)
    if (c != gone) out += c;
  return out;
}

/* The parts of a list of keys such as "s / shift+s; ctrl+a", split at
 * every one of separators. */
std::vector<std::string> split_keys(const std::string &text, const std::vector<std::string> &separators) {
  // For "s / shift+s; ctrl+a" the first cut is at 1 and the search resumes at 4, the next is at 11
  // and resumes at 13, giving "s", "shift+s" and "ctrl+a". Separators must not be empty, or the
  // search would never advance.
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    size_t at = std::string::npos, length = 0;
    for (const std::string &separator : separators) {
      const size_t found = text.find(separator, from);
      // npos is the largest size_t, so a separator not found never wins; on a tie the one listed
      // first is kept.
      if (found < at) {
        at = found;
        length = separator.size();
      }
    }
    // With no separator left, the length npos - from reaches past the end and substr stops at the
    // end of the text.
    parts.push_back(text.substr(from, at - from));
    if (at == std::string::npos) return parts;
    from = at + length;
  }
}

std::set<std::string> table_keys(void) {
  std::set<std::string> keys;
  for (const EDIT_COMMAND &command : edit_commands())
    for (const EDIT_KEY &binding : command.keys) keys.insert(key_text(binding));
  return keys;
}

/* The keys of the README's table "Key or mouse": its first column. */
std::set<std::string> readme_keys(void) {
  std::istringstream in(file_text(README));
  std::string line;
  // Reads up to and including the heading row. Without that row the stream runs out and the set
  // stays empty, which fails the comparison.
  while (std::getline(in, line) && line != "| Key or mouse | What it does |") {
  }
  std::getline(in, line); /* |---|---| */
  std::set<std::string> keys;
  while (std::getline(in, line) && line.rfind("| ", 0) == 0) {
    // The cell starts after "| " at 2 and the next " | " closes it; subtracting 2 turns that
    // position into a length. In "| `s` | x |" it is found at 5, so three characters are taken and
    // "s" remains.
    const std::string cell = without(line.substr(2, line.find(" | ", 2) - 2), '`');
    for (const std::string &key : split_keys(cell, {" / ", "; ", ", "})) keys.insert(key);
  }
  return keys;
}

/* The keys of the manual's KEYS AND MOUSE section: its unindented lines. */
std::set<std::string> manual_keys(void) {
  std::istringstream in(file_text(VIEW_MANUAL));
  std::string line;
  while (std::getline(in, line) && line != "# KEYS AND MOUSE") {
  }
  std::set<std::string> keys;
  // The next "# " heading ends the section.
  while (std::getline(in, line) && line.rfind("# ", 0) != 0) {
    // Tabbed lines hold the descriptions, so they name no keys.
    if (line.empty() || line[0] == '\t') continue;
    for (const std::string &key : split_keys(without(line, '*'), {", "})) keys.insert(key);
  }
  return keys;
}

// Takes both differences, so a key left undocumented and a documented key that is gone from the
// table each fail by name.
void expect_same_keys(const std::set<std::string> &documented, const char *where) {
  const std::set<std::string> table = table_keys();
  for (const std::string &key : table) EXPECT_TRUE(documented.count(key)) << where << " misses " << key;
  for (const std::string &key : documented) EXPECT_TRUE(table.count(key)) << where << " names " << key << ", no key";
}

TEST(CommandDocs, TheReadmeKeyTableNamesEveryKey) { expect_same_keys(readme_keys(), "the README's key table"); }

TEST(CommandDocs, TheManualNamesEveryKey) { expect_same_keys(manual_keys(), "gradient-view(1)"); }

}  // namespace
