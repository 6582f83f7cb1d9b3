#!/usr/bin/env bash
# Next and previous scenes with all four keys, wrapping around at both ends;
# a file in a missing folder shown as black under its error box (a missing
# file in a folder that exists is a new scene: view_surprises_test.sh);
# F1 shows every line of the help, a page at a time; escape, with nothing
# to cancel, never quits; ctrl+q quits with 0, and so
# do ctrl+w and the window's close box (a real WM_DELETE_WINDOW request).
source "$(dirname "$0")/view_lib.sh"
start_x
missing=$WORK/gone/missing.toml
start_view "$EXAMPLES/example-1.toml" "$EXAMPLES/sunset.toml" "$missing"
find_window
one=$(rendered one "$EXAMPLES/example-1.toml")
sunset=$(rendered sunset "$EXAMPLES/sunset.toml")
black=$(printf '' | "$RENDER" - "$WORK/black.png" && echo "$WORK/black.png")

expect_missing() {
  sleep 0.3
  screenshot "$WORK/missing.png"
  expect_error_box "$WORK/missing.png" "$black"
  [ "$(window_title)" = "missing.toml - gradient-view" ] || fail "title '$(window_title)'"
}

wait_for_screen "$one" "the first scene"
# F1: the help a page at a time, each page another, closed after the last.
pages=0
while [ "$pages" -lt 8 ]; do
  press F1
  sleep 0.5
  screenshot "$WORK/help-$pages.png"
  [ "$(differing_pixels "$WORK/help-$pages.png" "$one")" = "0" ] && break
  if [ "$pages" -gt 0 ]; then
    [ "$(differing_pixels "$WORK/help-$pages.png" "$WORK/help-$((pages - 1)).png")" != "0" ] ||
      fail "help page $((pages + 1)) is page $pages again"
  fi
  pages=$((pages + 1))
done
[ "$pages" -ge 2 ] && [ "$pages" -lt 8 ] || fail "the help took $pages pages in a 640x480 window"
press Right
wait_for_screen "$sunset" "the second scene, after right"
press space
expect_missing
press Right
wait_for_screen "$one" "the first scene again, wrapping forward"
press Left
expect_missing
press BackSpace
wait_for_screen "$sunset" "the second scene, after backspace"
press Escape
press Escape
sleep 0.5
expect_running
press ctrl+q
expect_exit 0

for quit in ctrl+q ctrl+w; do
  start_view "$EXAMPLES/example-1.toml"
  find_window
  wait_for_screen "$one" "the scene, to quit with $quit"
  press "$quit"
  expect_exit 0
done

start_view "$EXAMPLES/example-1.toml"
find_window
wait_for_screen "$one" "the scene"
close_request
expect_exit 0
echo "PASS"
