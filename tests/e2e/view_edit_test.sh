#!/usr/bin/env bash
# gradient-view as an editor, with real mouse and key events: drags of a
# point, an hline, a vline and a curve, the wheel and the keys, saved with
# ctrl+s so that only the changed values' text differs and gradient-render
# of the file equals the window; undo back to the start gives the file
# byte for byte; the guards for unsaved changes (ctrl+q, the close box, a
# save made elsewhere); editing refused under an error box; a failed save.
source "$(dirname "$0")/view_lib.sh"
start_x

# drag FROM_X FROM_Y TO_X TO_Y: a left-button drag in the window.
drag() { mouse_drag 1 "$@"; }
expect_title() { [ "$(window_title)" = "$1" ] || fail "title '$(window_title)', expected '$1'"; }
# expect_file FILE EXPECTED-TEXT: the file is exactly the text.
expect_file() { cmp -s "$1" <(printf '%s' "$2") || fail "$(basename "$1") is not as expected:$(diff <(printf '%s' "$2") "$1")"; }
# The window, with nothing selected and no message, is gradient-render's picture of the file.
expect_window_is_file() {
  screenshot "$WORK/shot.png"
  local picture
  picture=$(rendered saved "$1")
  [ "$(differing_pixels "$WORK/shot.png" "$picture")" = 0 ] || fail "the window differs from gradient-render of $1"
}

# ---- Drags of each shape, one file; then undo to the start.
scene=$WORK/shapes.toml
original=$(
  cat <<'EOF'
# one of each shape that can be dragged
width = 640
height = 480

[[source]]
shape = "point"   # the light
x = 1_00
y = 80
color = "#FFE0A0"
radius = 90

[[source]]
shape = "hline"
y = 200
color = [40, 80, 200]
radius = 60

[[source]]
shape = "vline"
x = 0x40
color = [200, 40, 40]
radius = 50
falloff = 2.0

[[source]]
shape = "curve"
radius = 30
color = [40, 200, 80]
curve = { coefficients = [0.0, 0.0], scale = 100, x_offset = 0, y_offset = 150 }
EOF
)
# edit_original: the scene file as above, in a new viewer, settled.
edit_original() {
  printf '%s\n' "$original" >"$scene"
  start_view "$scene"
  find_window
  sleep 0.5
}
printf '%s\n' "$original" >"$scene"
start_view "$scene"
find_window
wait_for_screen "$(rendered before "$scene")" "the scene"
drag 100 80 130 60   # the point: x 100 -> 130, y 80 -> 60
drag 250 200 250 190 # the hline, anywhere along its row: y 200 -> 190
drag 64 20 70 20     # the vline, anywhere along its column: x 0x40 -> 0x46
drag 200 150 200 120 # the curve, at its row in that column: y_offset 150 -> 120
expect_title "* shapes.toml - gradient-view"
keys ctrl+s Escape
expect_title "shapes.toml - gradient-view"
expected=${original/x = 1_00
y = 80/x = 130
y = 60}
expected=${expected/y = 200/y = 190}
expected=${expected/x = 0x40/x = 0x46}
expected=${expected/y_offset = 150/y_offset = 120}
expect_file "$scene" "$expected"$'\n'
expect_window_is_file "$scene"

# Undo all four drags, save: the original file, byte for byte. (h twice
# clears the message.)
keys ctrl+z ctrl+z ctrl+z ctrl+z ctrl+s h h
expect_file "$scene" "$original"$'\n'
expect_window_is_file "$scene"
# Redo one, then undo it again with ctrl+shift+z's inverse.
keys ctrl+y
expect_title "* shapes.toml - gradient-view"
keys ctrl+z
expect_title "shapes.toml - gradient-view"

# ---- Wheel and keys on the selected source, then add, duplicate,
# remove and reorder.
click_at() { # a click held long enough for a program that looks every 25 ms
  xdotool mousemove --window "$WINDOW" "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}
click_at 100 80
xdotool click 4 click 4 click 4 # three notches up: radius 93
sleep 0.2
xdotool keydown shift click 5 keyup shift # one notch down with shift: radius 83
sleep 0.2
keys Right Right shift+Down b f # x 102, y 90, subtract, falloff 1.25
keys ctrl+s Escape
grep -q '^radius = 83$' "$scene" && grep -q '^x = 102$' "$scene" && grep -q '^y = 90$' "$scene" &&
  grep -q '^falloff = 1.25$' "$scene" && grep -q '^blend = "subtract"$' "$scene" ||
  fail "wheel and keys: $(cat "$scene")"
expect_window_is_file "$scene"
xdotool mousemove --window "$WINDOW" 300 20
keys a Escape
# The new point (fifth) is selected by tab, duplicated, the copy removed,
# and the point moved up before the curve.
keys Tab Tab Tab Tab Tab ctrl+d Delete Prior ctrl+s Escape
[ "$(grep -o '^shape = "[a-z]*"' "$scene" | tr -d '\n')" = \
  'shape = "point"shape = "hline"shape = "vline"shape = "point"shape = "curve"' ] ||
  fail "add, duplicate, remove, reorder: $(cat "$scene")"
grep -q '^x = 300$' "$scene" && grep -q '^y = 20$' "$scene" || fail "the added point: $(cat "$scene")"
# 5 adds a curve: a parabola with its vertex at the mouse.
keys 5 ctrl+s Escape
tail -n 1 "$scene" | grep -q '^curve = { coefficients = \[1.0, 0.0, 0.0\], scale = 100, x_offset = 300, y_offset = 20 }$' ||
  fail "the added curve: $(cat "$scene")"
expect_window_is_file "$scene"
press ctrl+q
expect_exit 0

# ---- The box of every key (enter): a value typed there is one change; a
# value the loader refuses is refused in plain words, the box staying open
# with what was typed until it is mended or cancelled (escape); a box gone
# is gone from the screen.
edit_original
# A box closed leaves nothing of itself on the screen.
keys Tab # the point selected
screenshot "$WORK/before-box.png"
keys Return Escape
screenshot "$WORK/after-box.png"
[ "$(differing_pixels "$WORK/before-box.png" "$WORK/after-box.png")" = 0 ] || fail "the closed box is still on the screen"
keys Return # the point's box; the first field, blend, has the focus
keys BackSpace BackSpace BackSpace s u b t r a c t Return
keys Return Tab Tab Tab BackSpace BackSpace BackSpace BackSpace a b c Return # x = "abc": refused
keys Escape # cancelled
# A double click opens it too: strength 2.
xdotool mousemove --window "$WINDOW" 100 80
sleep 0.2
for _ in 1 2; do
  xdotool mousedown 1
  sleep 0.06
  xdotool mouseup 1
  sleep 0.06
done
sleep 0.3
keys Tab BackSpace 2 Return
keys ctrl+s Escape
expect_file "$scene" "${original/radius = 90/radius = 90
blend = \"subtract\"
strength = 2.0}"$'\n'
grep -q 'gradient-view: the box.s values were refused: x: "abc" is not a number' "$WORK/view.err" ||
  fail "the refused value: $(cat "$WORK/view.err")"
press ctrl+q
expect_exit 0

# ---- The guards. ctrl+q with unsaved changes asks first; a second quits
# without saving. Escape never quits.
edit_original
keys Tab Right Escape Escape Escape ctrl+q # select, move, select nothing, nothing more to cancel, ask
expect_running
expect_title "* shapes.toml - gradient-view"
press ctrl+q
expect_exit 0
expect_file "$scene" "$original"$'\n'

# The close box the same way.
edit_original
keys Tab Right Escape
close_request
expect_running
close_request
expect_exit 0
expect_file "$scene" "$original"$'\n'

# A save made elsewhere while there are unsaved changes: the changes and
# the picture stay; ctrl+s asks, and overwrites on the second.
edit_original
keys Tab Right # the point's x: 101
elsewhere=${original/radius = 60/radius = 61}
printf '%s\n' "$elsewhere" >"$WORK/elsewhere.tmp"
mv "$WORK/elsewhere.tmp" "$scene"
sleep 0.5
expect_title "* shapes.toml - gradient-view"
keys ctrl+s
expect_file "$scene" "$elsewhere"$'\n'
keys ctrl+s
expect_file "$scene" "${original/x = 1_00/x = 101}"$'\n'
expect_title "shapes.toml - gradient-view"

# ---- Under an error box nothing can be edited.
printf 'width = "wide"\n' >"$WORK/broken.tmp"
mv "$WORK/broken.tmp" "$scene"
for _ in $(seq 100); do grep -q '"width" must be' "$WORK/view.err" && break; sleep 0.05; done
keys Tab a Delete ctrl+s
expect_title "shapes.toml - gradient-view"
[ "$(cat "$scene")" = 'width = "wide"' ] || fail "a broken scene was edited"
press ctrl+q
expect_exit 0

# ---- A save that fails (a full disk) says why, changes nothing on the
# disk and keeps the edits; once there is room, it saves.
mkdir "$WORK/small"
if mount -t tmpfs -o size=16k tmpfs "$WORK/small" 2>/dev/null; then
  small=$WORK/small/shapes.toml
  printf '%s\n' "$original" >"$small"
  start_view "$small"
  find_window
  sleep 0.5
  head -c 16384 /dev/zero >"$WORK/small/filler" 2>/dev/null || true
  keys Tab Right ctrl+s
  grep -q "gradient-view: cannot save $small: No space left on device" "$WORK/view.err" ||
    fail "a failed save said: $(cat "$WORK/view.err")"
  expect_file "$small" "$original"$'\n'
  expect_title "* shapes.toml - gradient-view"
  [ -z "$(find "$WORK/small" -name '.gradient-*')" ] || fail "a temporary was left"
  rm "$WORK/small/filler"
  keys ctrl+s Escape # saved; select nothing
  expect_file "$small" "${original/x = 1_00/x = 101}"$'\n'
  press ctrl+q
  expect_exit 0
  umount "$WORK/small"
else
  echo "note: cannot mount a tmpfs here; the failed save is not tried"
fi
echo "PASS"
