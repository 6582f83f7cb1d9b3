/*
 * The pointer's gestures driven as a front end drives them, with no
 * window: a drag is one change, shift+click toggles, a rectangle selects,
 * ctrl snaps with a guide to draw, a ring drags the radius, a double click
 * asks for the box, a second click goes on to the next source, the list
 * reorders, the wheel widens.
 */
#include "gestures.h"

#include <gtest/gtest.h>

#include <chrono>

#include "editor.h"
#include "press_key.h"

namespace {

using Clock = std::chrono::steady_clock;

// Feeds made-up button, wheel and list events to the gesture functions on an in-memory scene, then
// checks the sources, the selection, the undo history and the marks to draw. A gesture's state
// lives in an EDIT_POINTER between calls, so a press, its moves and its release must all go to the
// same one; Hand keeps one for the tests that drag or click. Time comes from the events rather
// than from waiting, so a test sets clicks apart by adding to Hand's clock. Undo is the usual
// proof of what was recorded: each step must give back one change, and a further call must return
// false.
const POINTER_CANVAS canvas{640, 480, 1.0};

/* Points at (100, 100), (300, 100) and (300, 100) again, radius 40. */
EDIT_SCENE three_points(void) {
  EDIT_SCENE scene;
  scene.has_good = true;
  // The last two share a spot so that a test can tell which of two stacked sources a press takes.
  const int32_t xs[] = {100, 300, 300};
  for (int32_t i = 0; i < 3; i++) {
    SCENE_SOURCE s;
    s.shape = SHAPE_POINT;
    s.x = xs[i];
    s.y = 100;
    s.radius = 40;
    // The index at the start, which lets a test recognise a source after the list is reordered and
    // tell it from a copy, whose origin is -1.
    s.origin = i;
    scene.document.sources.push_back(s);
  }
  scene.document.width = 640;
  scene.document.height = 480;
  // Taken once the sources and the size are set, so the saved state equals the document each test
  // starts from.
  scene.saved = scene.document.sources;
  scene.saved_settings = scene_settings(&scene);
  return scene;
}

/* A left-button event. */
POINTER_EVENT at(int64_t x, int64_t y, int mods, Clock::time_point when, bool pressed, bool released) {
  POINTER_EVENT e;
  e.x = x;
  e.y = y;
  e.mods = mods;
  e.at = when;
  e.pressed = pressed;
  e.released = released;
  // A move is neither pressed nor released and so counts as held; this helper cannot make a move
  // with the button up.
  e.held = !released;
  return e;
}

// One user's hand on the button: it carries the pointer state and the clock from event to event.
// The scene is borrowed and must outlive it. After a click, last holds the outcome of the release,
// since that overwrites the one of the press.
struct Hand {
  explicit Hand(EDIT_SCENE *on) : scene(on) {}
  EDIT_SCENE *scene;
  EDIT_POINTER pointer;
  // Stands still unless click or a test advances it, so all events of one drag bear the same time.
  Clock::time_point now = Clock::now();
  POINTER_OUTCOME last;

  void down(int64_t x, int64_t y, int mods = 0) {
    last = pointer_left(scene, &pointer, canvas, at(x, y, mods, now, true, false));
  }
  void move(int64_t x, int64_t y, int mods = 0) {
    last = pointer_left(scene, &pointer, canvas, at(x, y, mods, now, false, false));
  }
  void up(int64_t x, int64_t y, int mods = 0) {
    last = pointer_left(scene, &pointer, canvas, at(x, y, mods, now, false, true));
  }
  void click(int64_t x, int64_t y, int mods = 0) {
    down(x, y, mods);
    up(x, y, mods);
    // Short enough that two clicks in a row at one spot fall within the 0.4 s of a double click;
    // tests that want separate clicks add a second themselves.
    now += std::chrono::milliseconds(100);
  }
};

TEST(Gestures, ADragIsOneChangeThatUndoTakesBack) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(105, 100);
  EXPECT_EQ(0, scene.selected);
  hand.move(150, 120);
  hand.move(205, 130);
  EXPECT_TRUE(pointer_busy(hand.pointer));
  hand.up(205, 130);
  EXPECT_FALSE(pointer_busy(hand.pointer));
  // The grip is kept: the press at 105 was 5 right of the centre, so letting go at 205 puts the
  // centre at 200. The row goes from 100 by the 30 moved, to 130.
  EXPECT_EQ(200, scene.document.sources[0].x);
  EXPECT_EQ(130, scene.document.sources[0].y);
  std::string what;
  ASSERT_TRUE(undo_or_redo(&scene, false, &what));
  EXPECT_EQ(100, scene.document.sources[0].x) << "the whole drag, one step";
  EXPECT_EQ("drag", what);
  // Fails if the two moves had been recorded one by one, as a step would then be left.
  EXPECT_FALSE(undo_or_redo(&scene, false));
}

/* A key pressed with the button held, as both front ends give it: the
 * gesture ends there first, then the key's command runs on the scene as
 * the drag left it; what the pointer does until the release changes
 * nothing more. */
struct KeyWhileHeld {
  // Must be bound to a command: the test dereferences what command_for_key returns without a
  // check.
  const char *key;
  size_t sources_after;      /* when the button is let go */
  int32_t first_x;           /* the first source's column then */
  size_t sources_after_undo; /* after one undo */
  int32_t first_x_after_undo;
};

class GesturesKeyWhileHeld : public ::testing::TestWithParam<KeyWhileHeld> {};

TEST_P(GesturesKeyWhileHeld, EndsTheGestureFirstAndNeverBoth) {
  const KeyWhileHeld &c = GetParam();
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  hand.move(150, 100);
  // Comes before press_key, as in a front end: the drag is recorded first, so the key's own change
  // lands on top of it as a separate undo step.
  pointer_end_for_key(&scene, &hand.pointer, command_for_key(c.key, 0, true)->id);
  EXPECT_FALSE(pointer_busy(hand.pointer));
  std::string said;
  ASSERT_TRUE(press_key(&scene, c.key, 0, &said, 400, 400)) << c.key;
  // Were the drag still alive, this move and the release would carry the source on from column 150
  // and the checks below would fail.
  hand.move(250, 300);
  hand.up(250, 300);
  ASSERT_EQ(c.sources_after, scene.document.sources.size()) << said;
  EXPECT_EQ(c.first_x, scene.document.sources[0].x);
  ASSERT_TRUE(undo_or_redo(&scene, false));
  ASSERT_EQ(c.sources_after_undo, scene.document.sources.size());
  EXPECT_EQ(c.first_x_after_undo, scene.document.sources[0].x);
  ASSERT_TRUE(undo_or_redo(&scene, false)) << "the drag, its own step";
  EXPECT_EQ(100, scene.document.sources[0].x);
  EXPECT_EQ(3u, scene.document.sources.size());
  EXPECT_FALSE(undo_or_redo(&scene, false));
}

// Both start from source 0 dragged from 100 to 150. Delete removes it, leaving two sources with
// the first at 300, and one undo brings it back at 150. The key a adds a fourth source and leaves
// the first at 150; one undo takes the addition away.
INSTANTIATE_TEST_SUITE_P(Keys, GesturesKeyWhileHeld,
                         ::testing::Values(KeyWhileHeld{"delete", 2, 300, 3, 150}, KeyWhileHeld{"a", 4, 150, 3, 150}));

TEST(Gestures, EscapeCancelsADragOrARectangleAndRecordsNothing) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  hand.move(180, 150);
  ASSERT_EQ(180, scene.document.sources[0].x);
  ASSERT_TRUE(pointer_cancel(&scene, &hand.pointer));
  EXPECT_EQ(100, scene.document.sources[0].x);
  EXPECT_FALSE(pointer_busy(hand.pointer));
  hand.up(180, 150);
  EXPECT_EQ(100, scene.document.sources[0].x) << "the release after a cancel moves nothing";
  EXPECT_FALSE(undo_or_redo(&scene, false)) << "nothing recorded";

  // Moves past the double-click time, so the next press starts afresh.
  hand.now += std::chrono::seconds(1);
  hand.down(250, 20, EDIT_SHIFT); /* a rectangle besides source 0, selected */
  hand.move(350, 200, EDIT_SHIFT);
  ASSERT_TRUE(pointer_cancel(&scene, &hand.pointer));
  // The rectangle covered (300, 100), where sources 1 and 2 lie, so finishing it would have
  // selected them; a cancel leaves the selection as it was before.
  EXPECT_EQ((std::vector<int32_t>{0}), selection_of(&scene));
  EXPECT_TRUE(rect_empty(pointer_marks(hand.pointer).band));
  EXPECT_FALSE(pointer_cancel(&scene, &hand.pointer)) << "nothing left to cancel";
}

/* shift+click toggles on a release that moved nothing; shift+drag moves
 * the selection, on one axis, whether shift was down before the press or
 * came after it. */
TEST(Gestures, ShiftClickTogglesAndShiftDragMovesOnOneAxis) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.click(100, 100);
  hand.click(300, 100, EDIT_SHIFT);
  EXPECT_EQ((std::vector<int32_t>{0, 2}), selection_of(&scene)) << "the top one at the spot joins";
  hand.now += std::chrono::seconds(1);
  // A plain second click here would go on to source 1 beneath; with shift it takes source 2 out
  // again instead.
  hand.click(300, 100, EDIT_SHIFT);
  EXPECT_EQ((std::vector<int32_t>{0}), selection_of(&scene)) << "and leaves on a second shift+click";
  hand.now += std::chrono::seconds(1);
  hand.click(300, 100, EDIT_SHIFT);
  ASSERT_EQ((std::vector<int32_t>{0, 2}), selection_of(&scene));

  hand.now += std::chrono::seconds(1);
  hand.down(300, 100, EDIT_SHIFT); /* shift before the press: a selected source, dragged */
  // 40 across against 10 down, so the horizontal axis wins: the row stays at 100 and both selected
  // sources move by 40, to 340 and 140.
  hand.move(340, 110, EDIT_SHIFT);
  hand.up(340, 110, EDIT_SHIFT);
  EXPECT_EQ("drag of 2 sources", scene.history.undo.back().what);
  EXPECT_EQ(340, scene.document.sources[2].x);
  EXPECT_EQ(100, scene.document.sources[2].y);
  EXPECT_EQ(140, scene.document.sources[0].x) << "the group moves with it";
  EXPECT_EQ((std::vector<int32_t>{0, 2}), selection_of(&scene)) << "a drag deselects nothing";

  hand.now += std::chrono::seconds(1);
  hand.down(140, 100); /* shift after the press */
  // Now 10 across against 60 down: the vertical axis wins, the column stays at 140 and the row
  // becomes 160.
  hand.move(150, 160, EDIT_SHIFT);
  hand.up(150, 160, EDIT_SHIFT);
  EXPECT_EQ(140, scene.document.sources[0].x);
  EXPECT_EQ(160, scene.document.sources[0].y);
}

TEST(Gestures, AltDragMovesACopyAsOneChange) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  // The copy goes in at index 1 and takes over the selection, so the indices of the sources after
  // it shift by one while the original keeps index 0.
  hand.down(100, 100, EDIT_ALT);
  hand.move(150, 100, EDIT_ALT);
  hand.up(150, 100, EDIT_ALT);
  ASSERT_EQ(4u, scene.document.sources.size());
  EXPECT_EQ(100, scene.document.sources[0].x) << "the source stays";
  EXPECT_EQ(150, scene.document.sources[1].x) << "its copy, just after it, moved";
  EXPECT_EQ(-1, scene.document.sources[1].origin) << "the copy is new to the file";
  EXPECT_EQ((std::vector<int32_t>{1}), selection_of(&scene));
  std::string what;
  ASSERT_TRUE(undo_or_redo(&scene, false, &what));
  EXPECT_EQ("duplicate and drag", what);
  EXPECT_EQ(3u, scene.document.sources.size());
  EXPECT_FALSE(undo_or_redo(&scene, false)) << "one change";

  hand.now += std::chrono::seconds(1);
  // The copy is made by the drag and not by the press, so a click with alt held only selects.
  hand.click(100, 100, EDIT_ALT);
  EXPECT_EQ(3u, scene.document.sources.size()) << "alt+click copies nothing";
  EXPECT_EQ((std::vector<int32_t>{0}), selection_of(&scene));

  hand.now += std::chrono::seconds(1);
  hand.down(100, 100, EDIT_ALT);
  hand.move(170, 100, EDIT_ALT);
  ASSERT_EQ(4u, scene.document.sources.size());
  // The copy already exists during the drag, so cancelling has to remove it and also give the
  // selection back to the original.
  ASSERT_TRUE(pointer_cancel(&scene, &hand.pointer));
  EXPECT_EQ(3u, scene.document.sources.size()) << "escape takes the copy back";
  EXPECT_EQ((std::vector<int32_t>{0}), selection_of(&scene));
  EXPECT_FALSE(undo_or_redo(&scene, false));
}

TEST(Gestures, ARectangleSelectsWhatLiesInItAndIsDrawnMeanwhile) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  // More than 40 pixels from every centre, so the press takes no source and starts a rectangle.
  hand.down(250, 20);
  hand.move(350, 200);
  const POINTER_MARKS marks = pointer_marks(hand.pointer);
  EXPECT_EQ(250, marks.band.left);
  // The right and bottom edges of a rectangle are exclusive: row 200, under the pointer, is
  // included, so bottom is 201.
  EXPECT_EQ(201, marks.band.bottom);
  hand.up(350, 200);
  EXPECT_EQ((std::vector<int32_t>{1, 2}), selection_of(&scene));
  EXPECT_TRUE(rect_empty(pointer_marks(hand.pointer).band));
}

TEST(Gestures, ShiftAltDrawsTheRectangleOverLights) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(90, 90, EDIT_SHIFT | EDIT_ALT); /* inside the first light */
  // Holds the three centres, though the discs of radius 40 reach beyond it: a light need not lie
  // wholly inside to be selected.
  hand.move(310, 110, EDIT_SHIFT | EDIT_ALT);
  hand.up(310, 110, EDIT_SHIFT | EDIT_ALT);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), selection_of(&scene));
  EXPECT_EQ(100, scene.document.sources[0].x) << "nothing moved";
  EXPECT_FALSE(undo_or_redo(&scene, false));
}

TEST(Gestures, CtrlSnapsToTheMiddleAndShowsTheGuide) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  hand.move(317, 100, EDIT_CTRL); /* the middle, 320, is 3 pixels away */
  EXPECT_EQ(320, scene.document.sources[0].x);
  EXPECT_TRUE(pointer_marks(hand.pointer).guide.vertical);
  hand.up(317, 100, EDIT_CTRL);
  EXPECT_FALSE(pointer_marks(hand.pointer).guide.vertical) << "the guide goes with the drag";
}

TEST(Gestures, ShiftKeepsADragToOneAxis) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  // 60 across against 10 down: the smaller movement is dropped, so the row stays at 100.
  hand.move(160, 110, EDIT_SHIFT);
  hand.up(160, 110, EDIT_SHIFT);
  EXPECT_EQ(160, scene.document.sources[0].x);
  EXPECT_EQ(100, scene.document.sources[0].y);
}

TEST(Gestures, ARingDragsTheRadius) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  // 40 below the centre, which is exactly the radius, so the press lands on the ring and not on
  // the body.
  EXPECT_EQ(PRESS_RESIZES, what_a_press_does(&scene, canvas, 100, 140));
  hand.down(100, 140);
  hand.move(100, 165);
  hand.up(100, 165);
  // The distance from the centre to the pointer, 165 - 100; the centre itself stays put.
  EXPECT_EQ(65, scene.document.sources[0].radius);
  EXPECT_EQ(100, scene.document.sources[0].y);
}

TEST(Gestures, ADoubleClickAsksForTheBox) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.click(100, 100);
  EXPECT_FALSE(hand.last.open_box);
  // 100 ms after the first click and one pixel off in each direction: still near enough to make a
  // double click.
  hand.click(101, 101);
  EXPECT_TRUE(hand.last.open_box);
  hand.now += std::chrono::seconds(1);
  hand.click(100, 100);
  EXPECT_FALSE(hand.last.open_box) << "a second click after 0.4 s is a click";
}

TEST(Gestures, ASecondClickAtTheSameSpotSelectsTheNextSourceThere) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.click(300, 100);
  EXPECT_EQ(2, scene.selected) << "the later in the file, drawn over the earlier";
  // Without the pause the second click would be a double click.
  hand.now += std::chrono::seconds(1);
  hand.click(300, 100);
  EXPECT_EQ(1, scene.selected);
  // rfind from position 0 tests for a prefix. The message counts from 1, so index 1 reads as
  // source 2 of 3.
  EXPECT_EQ(0u, hand.last.message.rfind("2 of 2 here; source 2 of 3: point", 0)) << hand.last.message;
}

TEST(Gestures, TheListMovesASourceFromTheRowPressedToTheRowLetGo) {
  EDIT_SCENE scene = three_points();
  EDIT_POINTER pointer;
  list_press(&scene, &pointer, 0, 0);
  EXPECT_EQ(0, scene.selected);
  list_hover(&pointer, 2);
  EXPECT_EQ(0, pointer_marks(pointer).list_from);
  EXPECT_EQ(2, pointer_marks(pointer).list_to) << "where it will land, for the list to show";
  // The order by origin becomes 1, 2, 0, and the selection follows the moved source to its new
  // index, 2.
  const POINTER_OUTCOME outcome = list_release(&scene, &pointer, 2);
  EXPECT_EQ(-1, pointer_marks(pointer).list_to);
  EXPECT_EQ("", outcome.message);
  EXPECT_EQ(0, scene.document.sources[2].origin);
  EXPECT_EQ(2, scene.selected);
  list_press(&scene, &pointer, 1, 0);
  // A row of -1 means off the list.
  list_release(&scene, &pointer, -1);
  EXPECT_EQ(1, scene.document.sources[0].origin) << "let go off the list: nothing moves";
}

TEST(Gestures, TheWheelWidensOverASelectedLightAndPansElsewhere) {
  EDIT_SCENE scene = three_points();
  POINTER_OUTCOME wheel = pointer_wheel(&scene, EDIT_POINTER(), canvas, 100, 100, 3, 0);
  EXPECT_EQ(40, scene.document.sources[0].radius) << "nothing selected: no radius changes";
  EXPECT_EQ(-3, wheel.pan_y);
  select_these(&scene, {0, 1}, 1);
  // Two steps down with shift take 20 off the radius, 10 a step. Every selected source changes,
  // not just the one under the pointer; source 2 is not selected and keeps its 40.
  wheel = pointer_wheel(&scene, EDIT_POINTER(), canvas, 110, 100, -2, EDIT_SHIFT);
  EXPECT_EQ(20, scene.document.sources[0].radius);
  EXPECT_EQ(20, scene.document.sources[1].radius);
  EXPECT_EQ(40, scene.document.sources[2].radius);
  EXPECT_EQ(0, wheel.pan_x + wheel.pan_y);
  // Over no light the same shift turns the pan sideways: 2 steps give pan_x -2 and no pan_y.
  wheel = pointer_wheel(&scene, EDIT_POINTER(), canvas, 600, 400, 2, EDIT_SHIFT);
  EXPECT_EQ(20, scene.document.sources[0].radius) << "off every light: the view moves instead";
  EXPECT_EQ(-2, wheel.pan_x);
  EXPECT_EQ(0, wheel.pan_y);
}

/* While a drag holds the sources as they were at its press, the wheel
 * over them pans and edits nothing: the drag stays one change, and undo
 * gives back what was there. */
TEST(Gestures, TheWheelDuringADragPansOnly) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  hand.move(150, 100);
  // The pointer lies over the dragged source, which the press selected, so only the drag under way
  // keeps the wheel from changing its radius.
  const POINTER_OUTCOME wheel = pointer_wheel(&scene, hand.pointer, canvas, 150, 100, 3, 0);
  EXPECT_EQ(-3, wheel.pan_y);
  EXPECT_EQ(40, scene.document.sources[0].radius);
  hand.up(150, 100);
  ASSERT_TRUE(undo_or_redo(&scene, false));
  EXPECT_EQ(100, scene.document.sources[0].x);
  EXPECT_FALSE(undo_or_redo(&scene, false));
}

/* A press with a drag under way, its release never seen (let go outside
 * the window): the drag is kept, one change, before the new press. */
TEST(Gestures, APressAfterAMissedReleaseKeepsTheDrag) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  hand.move(150, 100);
  // No release came before this press, so it must record the first drag, 100 to 150, before
  // starting its own, 150 to 160; the two undos below check each in turn.
  hand.down(150, 100);
  hand.move(160, 100);
  hand.up(160, 100);
  EXPECT_EQ(160, scene.document.sources[0].x);
  ASSERT_TRUE(undo_or_redo(&scene, false));
  EXPECT_EQ(150, scene.document.sources[0].x);
  ASSERT_TRUE(undo_or_redo(&scene, false));
  EXPECT_EQ(100, scene.document.sources[0].x);
}

/* Escape lets go of the innermost first, one thing a press, in both front
 * ends: the help, a drag (its source back), the eyedropper, a chosen mark,
 * the selection; then there is nothing. */
TEST(Gestures, EscapeLetsGoOfTheInnermostFirst) {
  EDIT_SCENE scene = three_points();
  Hand hand(&scene);
  hand.down(100, 100);
  hand.move(150, 100);
  scene.timeline_mark = 1.0;
  bool help = true, eyedropper = true;
  // The press selected source 0, and that selection outlives the cancelled drag, so it is the last
  // thing to let go.
  const CANCELLED expected[] = {CANCELLED_HELP, CANCELLED_GESTURE,   CANCELLED_EYEDROPPER,
                                CANCELLED_MARK, CANCELLED_SELECTION, CANCELLED_NOTHING};
  for (CANCELLED next : expected) {
    const CANCELLED got = cancel_innermost(&scene, &hand.pointer, help, eyedropper);
    EXPECT_EQ(next, got);
    // These two flags belong to the caller, which clears them once told; while help stays true,
    // the next call would answer with it again.
    if (got == CANCELLED_HELP) help = false;
    if (got == CANCELLED_EYEDROPPER) eyedropper = false;
  }
  EXPECT_EQ(100, scene.document.sources[0].x) << "the drag let go of, its source back";
  EXPECT_EQ("nothing to cancel; ctrl+q quits", nothing_to_cancel("ctrl+q quits"));
}

}  // namespace
