#!/usr/bin/env bash
# gradient-view on a scene larger than the screen: the window fits the
# screen, the status strip below the picture's part, and shows the
# picture's top-left part exactly; a middle-button
# drag and ctrl+arrows pan like a map, each view exactly that part of
# gradient-render's picture, the title naming it; edits land in the
# picture's coordinates; a scene that fits keeps its own size and title.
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

# expect_part LEFT TOP: the window shows the picture's part from (LEFT, TOP),
# and the title says so.
expect_part() {
  local left=$1 top=$2
  /usr/bin/convert "$whole" -crop "1024x744+$left+$top" +repage "$WORK/part.png"
  # A part one pixel away must look different, or this would prove little.
  /usr/bin/convert "$whole" -crop "1024x744+$((left > 0 ? left - 1 : 1))+$top" +repage "$WORK/beside.png"
  [ "$(differing_pixels "$WORK/part.png" "$WORK/beside.png")" != 0 ] || fail "the scene is too plain at $left,$top"
  wait_for_screen "$WORK/part.png" "the picture's part at $left,$top"
  local title="big.toml ($left,$top to $((left + 1023)),$((top + 743)) of 3000x2000) - gradient-view"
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

# ctrl+arrows: a quarter of the picture's part, 256 across or 186 down.
keys ctrl+Right
expect_part 456 100
keys ctrl+Down ctrl+Down
expect_part 456 472
keys ctrl+Up ctrl+Left ctrl+Left
expect_part 0 286
# No further than the picture's edges.
keys ctrl+Left ctrl+Up ctrl+Up
expect_part 0 0
keys ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Right ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down ctrl+Down
expect_part 1976 1256

# A point added at the pointer lands at the picture's pixel under it.
keys ctrl+Left ctrl+Up
expect_part 1720 1070
xdotool mousemove --window "$WINDOW" 100 50
sleep 0.2
keys a ctrl+s Escape
sleep 0.3
tail -n 6 "$scene" | grep -q '^x = 1820$' && tail -n 6 "$scene" | grep -q '^y = 1120$' ||
  fail "the added point is not at 1820,1120: $(tail -n 8 "$scene")"
whole=$(rendered whole "$scene")
expect_part 1720 1070
press Escape
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"

# A scene that fits the screen: its own size, the whole picture, the plain title.
start_view "$EXAMPLES/sunset.toml"
find_window
xwininfo -id "$WINDOW" | grep -q "Width: 640" || fail "a small scene's window width"
[ "$(window_title)" = "sunset.toml - gradient-view" ] || fail "title '$(window_title)'"
keys ctrl+Right ctrl+Down
wait_for_screen "$(rendered sunset "$EXAMPLES/sunset.toml")" "the whole of a scene that fits"
press Escape
expect_exit 0
echo "PASS"
