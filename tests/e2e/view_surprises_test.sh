#!/usr/bin/env bash
# gradient-view as a new user meets it, with real mouse and keys: a scene
# started from nothing and saved; a refused OK in the box that keeps the
# typing; the wheel over the box; a click then a drag is no double click;
# five notches undone at once; the quit guard naming the scene with
# changes, and ctrl+s leaving a scene without changes alone; an outside
# save that breaks the file; arrows on a flat level; the status line below
# the picture, and h hiding everything;
# twenty quick taps, each with a key after it; the size box; r undone.
source "$(dirname "$0")/view_lib.sh"
start_x
part=""

white_pixels() { /usr/bin/convert "$1" txt:- | grep -c "(255,255,255)" || true; }
expect_title() {
  for _ in $(seq 100); do [ "$(window_title)" = "$1" ] && return 0; sleep 0.05; done
  fail "$part: title '$(window_title)', expected '$1'"
}
quit_view() {
  press ctrl+q
  sleep 0.3
  if kill -0 "$DEMO_PID" 2>/dev/null; then press ctrl+q; fi
  expect_exit 0
}
wheel() { for ((i = 0; i < $2; i++)); do xdotool click "$1"; sleep 0.05; done; sleep 0.3; }

part="a new scene"
new=$WORK/new.toml
start_view --size 320x240 "$new"
find_window
# Small, so shown at 200%: window pixel (200, 160) is the picture's (100, 80).
expect_title "new.toml (320x240 at 200%) - gradient-view"
[ ! -e "$new" ] || fail "$part: the file exists before any save"
xdotool mousemove --window "$WINDOW" 200 160
sleep 0.2
keys 1 a ctrl+s Escape
expect_title "new.toml (320x240 at 200%) - gradient-view"
[ "$(head -n 2 "$new")" = $'width = 320\nheight = 240' ] || fail "$part: the file's top: $(head -n 3 "$new")"
grep -q '^x = 100$' "$new" && grep -q '^y = 80$' "$new" || fail "$part: no point at the mouse: $(cat "$new")"
wait_for_screen "$(rendered new "$new")" "the saved new scene"
quit_view
start_view "$WORK/no-such-folder/x.toml"
find_window
for _ in $(seq 100); do grep -q 'cannot read' "$WORK/view.err" && break; sleep 0.05; done
grep -q 'no-such-folder/x.toml: cannot read: No such file or directory' "$WORK/view.err" ||
  fail "a missing folder: $(cat "$WORK/view.err")"
quit_view

part="the box keeps the typing"
scene=$WORK/light.toml
printf '[[source]]\nshape = "point"\nx = 100\ny = 80\ncolor = [255, 200, 0]\nradius = 60\n' >"$scene"
start_view "$scene"
find_window
sleep 0.5
keys Tab Return # the box; blend has the focus
keys Tab BackSpace BackSpace BackSpace BackSpace a b c Tab BackSpace BackSpace BackSpace BackSpace 3 Return
for _ in $(seq 100); do grep -q 'refused: strength: "abc" is not a number' "$WORK/view.err" && break; sleep 0.05; done
grep -q 'refused: strength: "abc" is not a number' "$WORK/view.err" || fail "$part: $(cat "$WORK/view.err")"
keys Return # the box is still open, with "abc" in it: refused again
[ "$(grep -c 'refused: strength' "$WORK/view.err")" = 2 ] || fail "$part: the typing was not kept"
keys BackSpace BackSpace BackSpace 2 Return # mended: falloff 3 was kept
expect_title "* light.toml - gradient-view"
keys ctrl+s
grep -q '^strength = 2.0$' "$scene" && grep -q '^falloff = 3.0$' "$scene" || fail "$part: saved $(cat "$scene")"

part="the wheel over the box"
xdotool mousemove --window "$WINDOW" 320 240
sleep 0.2
keys Return # the box, over the middle of the window
wheel 4 5
keys Escape # cancelled
wheel 4 0
keys ctrl+s
grep -q '^radius = 60$' "$scene" || fail "$part: the wheel reached the picture: $(cat "$scene")"

part="five notches, one undo"
xdotool mousemove --window "$WINDOW" 100 80
sleep 0.2
wheel 4 5
expect_title "* light.toml - gradient-view"
keys ctrl+z
expect_title "light.toml - gradient-view"

part="a click, then a drag"
xdotool mousedown 1
sleep 0.06
xdotool mouseup 1
sleep 0.06
xdotool mousedown 1 # within the time of a double click, then dragged away
sleep 0.1
xdotool mousemove --window "$WINDOW" 140 100
sleep 0.2
xdotool mouseup 1
sleep 0.3
keys Right # with a box open this would go into its field
expect_title "* light.toml - gradient-view"
keys ctrl+s
grep -q '^x = 141$' "$scene" || fail "$part: the drag and the arrow: $(cat "$scene")"

part="arrows on a flat level; h"
printf '[[source]]\nshape = "flat"\nlevel = 50\ncolor = [200, 0, 0]\n' >"$WORK/flat.toml"
mv "$WORK/flat.toml" "$scene"
sleep 0.5
keys Escape # select nothing
wait_for_screen "$(rendered flat "$scene")" "the flat level"
keys Tab Up Up shift+Down ctrl+s
grep -q '^level = 42$' "$scene" || fail "$part: $(cat "$scene")"
# The status line says what is selected, below the picture: every row of
# the picture shows (a flat level has no handles to draw over it).
flat42=$(rendered flat42 "$scene")
wait_for_screen "$flat42" "the whole picture above the status line"
strip_shot "$WORK/strip.png"
[ "$(white_pixels "$WORK/strip.png")" -gt 100 ] || fail "$part: the strip says nothing"
keys h h # every handle, then nothing: the picture alone, the source still selected
wait_for_screen "$flat42" "the picture alone"
strip_shot "$WORK/strip.png"
[ "$(white_pixels "$WORK/strip.png")" = 0 ] || fail "$part: h left words in the strip"
quit_view

part="the size box"
# A file without width and height, viewed at another size: the box sets the
# scene's own, which the save writes at the top, every other byte kept.
printf '# a light\n[[source]]\nshape = "point"\nx = 100\ny = 80\ncolor = [255, 200, 0]\nradius = 60\n' >"$scene"
cp "$scene" "$WORK/before.toml"
start_view --size 320x240 "$scene"
find_window
sleep 0.5
keys Return # nothing selected: the size box, its width field focused
keys BackSpace BackSpace BackSpace 3 2 0 Tab BackSpace BackSpace BackSpace 2 4 0 Return
expect_title "* light.toml (320x240 at 200%) - gradient-view"
keys ctrl+s
expect_title "light.toml (320x240 at 200%) - gradient-view"
[ "$(cat "$scene")" = "$(printf 'width = 320\nheight = 240\n'; cat "$WORK/before.toml")" ] ||
  fail "$part: saved $(cat "$scene")"
wait_for_screen "$(rendered sized "$scene")" "the scene at its own size"

part="r, undone"
cp "$scene" "$WORK/before.toml"
keys Tab s s
expect_title "* light.toml (320x240 at 200%) - gradient-view"
keys r r # the changes discarded, as one change
expect_title "light.toml (320x240 at 200%) - gradient-view"
cmp -s "$scene" "$WORK/before.toml" || fail "$part: r wrote the file"
keys ctrl+z # and brought back
expect_title "* light.toml (320x240 at 200%) - gradient-view"
keys ctrl+s
grep -q '^strength = 1.2$' "$scene" || fail "$part: the changes did not come back: $(cat "$scene")"
quit_view

part="twenty taps, each counted"
# Each tap selects a point and the key after it recolours that point; a
# tap lost, or taken after its key, recolours another one twice.
for i in $(seq 0 19); do
  printf '[[source]]\nshape = "point"\nx = %d\ny = 100\ncolor = [10, 20, 30]\nradius = 12\n\n' $((16 + 32 * i))
done >"$scene"
start_view "$scene"
find_window
sleep 0.5
taps=()
for i in $(seq 0 19); do taps+=(mousemove --window "$WINDOW" $((16 + 32 * i)) 100 click 1 key --window "$WINDOW" c); done
xdotool "${taps[@]}"
sleep 0.5
keys ctrl+s
colours=$(grep '^color' "$scene" | sort | uniq -c)
[ "$(grep -c '^color' "$scene")" = 20 ] && ! grep -q '10, 20, 30' "$scene" && [ "$(wc -l <<<"$colours")" = 1 ] ||
  fail "$part: $colours"
quit_view

part="the quit guard"
first=$WORK/first.toml second=$WORK/second.toml
cp "$EXAMPLES/sunset.toml" "$first"
cp "$EXAMPLES/waves.toml" "$second"
start_view "$first" "$second"
find_window
sleep 0.5
keys Tab s Escape space
keys ctrl+s Escape
cmp -s "$second" "$EXAMPLES/waves.toml" || fail "$part: ctrl+s wrote the scene without changes"
expect_running # the guard asked (its words: tests/view/view_keys_test.cpp)
keys ctrl+shift+s
cmp -s "$first" "$EXAMPLES/sunset.toml" && fail "$part: ctrl+shift+s did not save the first scene"
keys space Tab s Escape

part="an outside save that breaks the file"
printf 'width = "wide"\n' >"$WORK/broken.tmp"
mv "$WORK/broken.tmp" "$first"
for _ in $(seq 100); do grep -q '"width" must be' "$WORK/view.err" && break; sleep 0.05; done
grep -q '"width" must be' "$WORK/view.err" || fail "$part: the broken file was not said"
expect_title "* first.toml - gradient-view"
quit_view
echo "PASS"
