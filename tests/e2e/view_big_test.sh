#!/usr/bin/env bash
# gradient-view on a scene larger than the screen: the window fits the
# screen, the status strip below the picture's part, and shows the
# picture's top-left part exactly; a middle-button
# drag and ctrl+arrows pan like a map, each view exactly that part of
# gradient-render's picture, the title naming it, up to half a window
# past the edges (a margin of grey squares there); 0 fits the picture,
# ctrl+1 comes back to 1:1; edits land in the picture's coordinates; a
# scene that fits keeps its own size and title.
source "$(dirname "$0")/view_lib.sh"
start_x # a 1024x768 screen

# Lights reaching every part of the picture, so that no two parts look alike.
scene=$WORK/big.toml
cat >"$scene" <<'TOML'
width = 3000
height = 2000

[[source]]
shape = "point"
x = 700
y = 500
color = [255, 120, 0]
radius = 2600

[[source]]
shape = "point"
x = 2400
y = 1500
color = [0, 140, 255]
radius = 2200
falloff = 0.5

[[source]]
shape = "vline"
x = 1800
color = [90, 255, 60]
radius = 1400

[[source]]
shape = "curve"
color = [200, 0, 200]
radius = 900
curve = { coefficients = [0.3, 0.0, -1.0], scale = 1000, x_offset = 1500, y_offset = 400 }
TOML
whole=$(rendered whole "$scene")
# The window: the screen's 1024x768, the picture's part above the strip.
VIEW_H=$((768 - STRIP))

# expect_part LEFT TOP: the window shows the picture's part from (LEFT, TOP),
# and the title says so.
expect_part() {
  local left=$1 top=$2
  /usr/bin/convert "$whole" -crop "1024x$VIEW_H+$left+$top" +repage "$WORK/part.png"
  # A part one pixel away must look different, or this would prove little.
  /usr/bin/convert "$whole" -crop "1024x$VIEW_H+$((left > 0 ? left - 1 : 1))+$top" +repage "$WORK/beside.png"
  [ "$(differing_pixels "$WORK/part.png" "$WORK/beside.png")" != 0 ] || fail "the scene is too plain at $left,$top"
  wait_for_screen "$WORK/part.png" "the picture's part at $left,$top"
  local title="big.toml ($left,$top to $((left + 1023)),$((top + VIEW_H - 1)) of 3000x2000) - gradient-view"
  [ "$(window_title)" = "$title" ] || fail "title '$(window_title)', expected '$title'"
}
keys() { xdotool key --window "$WINDOW" --delay 60 "$@" 2>/dev/null; }

start_view "$scene"
find_window
xwininfo -id "$WINDOW" | grep -q "Width: 1024" || fail "window width: $(xwininfo -id "$WINDOW" | grep Width)"
xwininfo -id "$WINDOW" | grep -q "Height: 768" || fail "window height: $(xwininfo -id "$WINDOW" | grep Height)"
expect_part 0 0

# pan FROM_X FROM_Y TO_X TO_Y: a middle-button drag.
pan() { mouse_drag 2 "$@"; }
# Dragging 200 pixels left and 100 up shows what lies 200 right, 100 down;
# and back the other way, part of it. Each step draws only what came into
# view, beside what moved.
pan 600 500 400 400
expect_part 200 100
pan 400 400 550 460
expect_part 50 40
pan 550 460 400 400
expect_part 200 100

# ctrl+arrows: a quarter of the picture's part, 256 across or 183 down.
keys ctrl+Right
expect_part 456 100
keys ctrl+Down ctrl+Down
expect_part 456 466
keys ctrl+Up ctrl+Left
expect_part 200 283

# expect_margin LEFT TOP: the window's top-left is (LEFT, TOP) of the
# picture, outside it (the margin's grey squares there), the picture's
# part beside it exact, and the title says so.
expect_margin() {
  local left=$1 top=$2
  local title="big.toml ($left,$top to $((left + 1023)),$((top + VIEW_H - 1)) of 3000x2000) - gradient-view"
  local x=$((left < 0 ? -left : 0)) y=$((top < 0 ? -top : 0))
  local w=$((left < 0 ? 1024 + left : 3000 - left)) h=$((top < 0 ? VIEW_H + top : 2000 - top))
  wait_for_title "$title"
  screenshot "$WORK/shown.png"
  /usr/bin/convert "$WORK/shown.png" -crop "${w}x$h+$x+$y" +repage "$WORK/shown_part.png"
  /usr/bin/convert "$whole" -crop "${w}x$h+$((left < 0 ? 0 : left))+$((top < 0 ? 0 : top))" +repage "$WORK/part.png"
  [ "$(differing_pixels "$WORK/shown_part.png" "$WORK/part.png")" = 0 ] || fail "the picture's part beside the margin at $left,$top"
  local corner
  corner=$(pixel_of "$WORK/shown.png" $((left < 0 ? 0 : 1023)) $((top < 0 ? 0 : VIEW_H - 1)))
  case $corner in 52,52,56 | 68,68,72) ;; *) fail "the margin at $left,$top is $corner, not grey" ;; esac
}
wait_for_title() {
  for _ in $(seq 50); do
    [ "$(window_title)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "title '$(window_title)', expected '$1'"
}
# Past the picture's edges by half the window, and no further.
keys ctrl+Left ctrl+Left ctrl+Left ctrl+Up ctrl+Up ctrl+Up ctrl+Up
expect_margin -512 $((-VIEW_H / 2))
keys ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down
expect_margin 2488 $((2000 - VIEW_H / 2))

# 0 fits the whole picture, a quarter of its size, in the window's middle.
keys 0
wait_for_title "big.toml (-548,-464 to 3544,2460 of 3000x2000 at 25%) - gradient-view"
keys ctrl+1
expect_part 0 0
keys ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down

# A point added at the pointer lands at the picture's pixel under it.
keys ctrl+Left ctrl+Left ctrl+Left ctrl+Up ctrl+Up ctrl+Up
expect_part 1720 1085
xdotool mousemove --window "$WINDOW" 100 50
sleep 0.2
keys a ctrl+s Escape
sleep 0.3
tail -n 6 "$scene" | grep -q '^x = 1820$' && tail -n 6 "$scene" | grep -q '^y = 1135$' ||
  fail "the added point is not at 1820,1135: $(tail -n 8 "$scene")"
whole=$(rendered whole "$scene")
expect_part 1720 1085
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"

# A scene that fits the screen: its own size, the whole picture, the plain title.
start_view "$EXAMPLES/sunset.toml"
find_window
xwininfo -id "$WINDOW" | grep -q "Width: 640" || fail "a small scene's window width"
[ "$(window_title)" = "sunset.toml - gradient-view" ] || fail "title '$(window_title)'"
keys ctrl+Right ctrl+Down
wait_for_title "sunset.toml (160,120 to 799,599 of 640x480) - gradient-view"
keys ctrl+1
wait_for_screen "$(rendered sunset "$EXAMPLES/sunset.toml")" "the whole of a scene that fits, back at 1:1"
[ "$(window_title)" = "sunset.toml - gradient-view" ] || fail "title '$(window_title)' at 1:1"
press ctrl+q
expect_exit 0
echo "PASS"
