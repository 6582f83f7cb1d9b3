#!/usr/bin/env bash
# Motion started from the window, with real keys and mouse on a copy of
# sunset.toml: the scene's box gives the still scene a duration and fps;
# an arrow then k gives the sun's disc a keyframe of x at the frame shown;
# the timeline below the picture shows it as a mark, which a drag moves in
# time and, chosen, delete removes; a click on the timeline goes to a
# frame. Each save writes only what changed, and the picture is
# gradient-render's frame of the saved file.
source "$(dirname "$0")/view_lib.sh"
start_x
scene=$(scene_copy sunset.toml)
original=$(cat "$scene")
start_view "$scene"
find_window
sleep 0.5

# expect_file TEXT: ctrl+s, then the file holds exactly TEXT.
expect_file() {
  keys ctrl+s
  [ "$(cat "$scene")" = "$1" ] || fail "$part: saved $(diff <(echo "$1") "$scene")"
}
# The picture with nothing over it: the selection let go, then the sun's
# disc taken again.
expect_frame() {
  keys Escape
  wait_for_screen "$(rendered "frame-$1" "$scene" --frame "$1")" "frame $1 of the saved file"
  xdotool mousemove --window "$WINDOW" 352 330 click 1
  sleep 0.3
}
# The timeline: the loop of 2 s from column 6 to 633, on row 486.
timeline_x() { echo $((6 + ($1 * 627 + 4) / 8)); } # frame N of 8

part="the scene's box makes the still scene move"
keys Return # nothing selected: width, height, duration, fps
keys Tab Tab 2 Tab BackSpace BackSpace 4 Return
sunset_moving=$(printf 'duration = 2\nfps = 4\n%s' "$original")
expect_file "$sunset_moving"
[ "$(window_title)" = "sunset.toml (animated) - gradient-view" ] || fail "$part: title '$(window_title)'"

part="k gives the key an arrow changed a keyframe at the frame shown"
xdotool mousemove --window "$WINDOW" 352 330 click 1 # the sun's disc
sleep 0.3
keys period period Right k # frame 2, at 0.5 s: x 320 -> 321
# The arrow moved x itself (x did not move yet); k made it move from there.
keyed=${sunset_moving/x = 320
y = 330
falloff = 8.0/x = 321
y = 330
falloff = 8.0}
keyed=${keyed/radius = 70/radius = 70
animate.x = [[0.5, 321]]}
expect_file "$keyed"
expect_frame 2

part="a mark dragged along the timeline moves the keyframe in time"
mouse_drag 1 "$(timeline_x 2)" 486 "$(timeline_x 6)" 486
expect_file "${keyed/"[[0.5, 321]]"/"[[1.5, 321]]"}"

part="a click on the timeline goes to a frame, where an arrow adds a keyframe"
xdotool mousemove --window "$WINDOW" "$(timeline_x 0)" 486 click 1
sleep 0.3
keys Left # at frame 0, x moves by keyframes now: 321 there, 320 after the arrow
expect_file "${keyed/"[[0.5, 321]]"/"[[0, 320], [1.5, 321]]"}"
expect_frame 0

part="a mark chosen and delete removes its keyframe"
xdotool mousemove --window "$WINDOW" "$(timeline_x 6)" 486 click 1
sleep 0.3
keys Delete
expect_file "${keyed/"[[0.5, 321]]"/"[[0, 320]]"}"
grep -c '^\[\[source\]\]$' "$scene" | grep -qx 4 || fail "$part: delete removed a source"

part="undo takes each change back"
keys ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
expect_file "$original"
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"
echo "PASS"
