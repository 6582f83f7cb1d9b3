#!/usr/bin/env bash
# gradient-view's saves against what could make them wrong: a byte order
# mark, a comma-decimal locale, a save made elsewhere while the window was
# busy drawing, keys pressed during a slow redraw that change scene, an
# undo back to a file saved elsewhere, a discard of edits over a broken
# file, a file the user may not write; and, under valgrind, a reload in
# the middle of a drag and the wheel after undoing an added source.
source "$(dirname "$0")/view_lib.sh"
part=""
start_x

expect_title() {
  for _ in $(seq 100); do [ "$(window_title)" = "$1" ] && return 0; sleep 0.05; done
  fail "$part: title '$(window_title)', expected '$1'"
}
expect_file() { cmp -s "$1" <(printf '%s' "$2") || fail "$part: $(basename "$1") is not as expected:$(diff <(printf '%s' "$2") "$1")"; }
# Escape, and again if unsaved changes made it ask.
quit_view() {
  press ctrl+q
  sleep 0.3
  if kill -0 "$DEMO_PID" 2>/dev/null; then press ctrl+q; fi
  expect_exit 0
}

part="bom"
# ---- A byte order mark before an inline array on line 1: + widens by one.
bom=$WORK/bom.toml
printf '\xEF\xBB\xBFsource = [{shape = "point", x = 320, y = 240, color = [255, 200, 0], radius = 100}]\n' >"$bom"
start_view "$bom"
find_window
sleep 0.5
keys Tab plus ctrl+s
expect_title "bom.toml - gradient-view"
expect_file "$bom" $'\xEF\xBB\xBF''source = [{shape = "point", x = 320, y = 240, color = [255, 200, 0], radius = 101}]'$'\n'
quit_view

part="locale"
# ---- In a comma-decimal locale a strength is written with a point.
locales=$WORK/locales
mkdir -p "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || fail "cannot build the de_DE locale"
german=$WORK/german.toml
printf '[[source]]\nshape = "flat"\nlevel = 50\nstrength = 1.5\ncolor = [9, 9, 9]\n' >"$german"
LOCPATH=$locales LC_ALL=de_DE.UTF-8 start_view "$german"
find_window
sleep 0.5
keys Tab s ctrl+s
expect_title "german.toml - gradient-view"
expect_file "$german" $'[[source]]\nshape = "flat"\nlevel = 50\nstrength = 1.6\ncolor = [9, 9, 9]\n'
quit_view

part="the box and a long curve"
# ---- The box keeps every byte of a long coefficient list: OK with nothing
# typed changes nothing.
long=$WORK/long.toml
coefficients=$(seq -s ', ' 0.123456789012345 1 13.2)
printf '[[source]]\nshape = "curve"\ncolor = [9, 200, 9]\nradius = 20\ncurve = { coefficients = [%s], scale = 100, y_offset = 240 }\n' \
  "$coefficients" >"$long"
cp "$long" "$WORK/long.orig"
[ "${#coefficients}" -gt 255 ] || fail "the coefficients are too short to show anything"
start_view "$long"
find_window
sleep 0.5
keys Tab Return
keys Return
expect_title "long.toml - gradient-view"
keys ctrl+s
cmp -s "$long" "$WORK/long.orig" || fail "the box changed the curve: $(cat "$long")"
quit_view

# A scene whose every redraw takes a second or more: 3000 wide faint lights.
slow=$WORK/slow.toml
{
  printf 'width = 640\nheight = 480\n'
  for ((i = 0; i < 3000; i++)); do
    printf '[[source]]\nshape = "point"\nx = %d\ny = %d\ncolor = [%d, 40, 90]\nradius = 400\nstrength = 0.01\n' \
      $((i * 7 % 640)) $((i * 13 % 480)) $((i % 255))
  done
} >"$slow"
cp "$slow" "$WORK/slow.orig"

part="save elsewhere while drawing"
# ---- A save made elsewhere while the window draws is never overwritten
# by a ctrl+s pressed meanwhile: it asks first.
start_view "$slow"
find_window
wait_for_screen "$(rendered slow "$slow")" "the slow scene"
xdotool key --window "$WINDOW" Tab Right # a redraw of a second or more begins
sleep 0.2
printf '# saved elsewhere\n' >"$WORK/elsewhere.tmp"
mv "$WORK/elsewhere.tmp" "$slow"
xdotool key --window "$WINDOW" ctrl+s
sleep 3
expect_file "$slow" $'# saved elsewhere\n'
expect_title "* slow.toml - gradient-view"
keys ctrl+s
expect_title "slow.toml - gradient-view"
[ "$(grep -m 1 '^x = ' "$slow")" = "x = 1" ] || fail "the second ctrl+s did not save the edit"
quit_view

part="keys during a slow redraw"
# ---- Keys pressed during a slow redraw act on the scene shown when each
# was pressed: space, then 1 adds a flat level to the second scene, and
# ctrl+s saves that one.
cp "$WORK/slow.orig" "$slow"
second=$WORK/second.toml
printf 'width = 640\nheight = 480\n' >"$second"
start_view "$slow" "$second"
find_window
wait_for_screen "$(rendered slow "$slow")" "the slow scene"
xdotool key --window "$WINDOW" Tab Right # a slow redraw
sleep 0.2
xdotool key --window "$WINDOW" space 1 ctrl+s
sleep 3
expect_title "second.toml - gradient-view"
grep -q '^shape = "flat"$' "$second" || fail "the flat level did not go to the second scene: $(cat "$second")"
grep -q 'flat' "$slow" && fail "the flat level went to the first scene"
cmp -s "$slow" "$WORK/slow.orig" || fail "the first scene was saved"
press space
expect_title "* slow.toml - gradient-view"
quit_view

part="undo to a file saved elsewhere"
# ---- Every edit undone after a save elsewhere: the window shows that file.
scene=$(scene_copy sunset.toml)
start_view "$scene"
find_window
sleep 0.5
keys Tab s Escape
expect_title "* sunset.toml - gradient-view"
cp "$EXAMPLES/waves.toml" "$WORK/waves.tmp"
mv "$WORK/waves.tmp" "$scene"
sleep 0.5
keys ctrl+z
expect_title "sunset.toml - gradient-view"
wait_for_screen "$(rendered waves "$EXAMPLES/waves.toml" --size 640x480)" "the file saved elsewhere"

part="discard over a broken file"
# ---- Edits discarded over a file broken elsewhere: once the file is
# mended, it shows, with nothing unsaved.
keys Tab s Escape
expect_title "* sunset.toml - gradient-view"
printf 'width = "wide"\n' >"$WORK/broken.tmp"
mv "$WORK/broken.tmp" "$scene"
sleep 0.5
keys r r
expect_title "sunset.toml - gradient-view"
cp "$EXAMPLES/sunset.toml" "$WORK/sunset.tmp"
mv "$WORK/sunset.tmp" "$scene"
wait_for_screen "$(rendered sunset "$EXAMPLES/sunset.toml")" "the mended file"
expect_title "sunset.toml - gradient-view"
quit_view

part="read-only file"
# ---- As an ordinary user, a read-only file is not replaced.
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null; then
  shared=$WORK/shared
  mkdir "$shared"
  chmod 0755 "$WORK"
  chown nobody "$shared"
  cp "$EXAMPLES/sunset.toml" "$shared/sunset.toml"
  chown nobody "$shared/sunset.toml"
  chmod 0444 "$shared/sunset.toml"
  runuser -u nobody -- timeout -s KILL 300 "$VIEW" "$shared/sunset.toml" >"$WORK/demo.out" 2>"$WORK/view.err" &
  DEMO_PID=$!
  find_window
  sleep 0.5
  keys Tab s ctrl+s
  expect_file "$shared/sunset.toml" "$(cat "$EXAMPLES/sunset.toml")"$'\n'
  grep -q "cannot save $shared/sunset.toml: sunset.toml is read-only" "$WORK/view.err" ||
    fail "the refusal said: $(cat "$WORK/view.err")"
  expect_title "* sunset.toml - gradient-view"
  press Escape
  quit_view
else
  echo "note: not root, so the read-only file is not tried as another user"
fi

part="valgrind"
# ---- Under valgrind: a reload during a drag, then undo and save; an added
# point undone, then the wheel.
PRESS_HOLD=1
SCREEN_WAIT=120
scene=$WORK/drag.toml
printf 'width = 160\nheight = 120\n[[source]]\nshape = "point"\nx = 40\ny = 40\ncolor = [200, 100, 0]\nradius = 30\n[[source]]\nshape = "point"\nx = 120\ny = 80\ncolor = [0, 100, 200]\nradius = 30\n' >"$scene"
VIEW_WRAPPER="valgrind --fair-sched=yes --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
  --error-exitcode=99 --log-file=$WORK/valgrind.log"
start_view "$scene"
find_window
wait_for_screen "$(rendered drag "$scene")" "the scene"
xdotool mousemove --window "$WINDOW" 120 80
sleep 1
xdotool mousedown 1
sleep 2
printf 'width = 160\nheight = 120\n[[source]]\nshape = "point"\nx = 40\ny = 40\ncolor = [200, 100, 0]\nradius = 30\n' >"$WORK/fewer.tmp"
mv "$WORK/fewer.tmp" "$scene"
sleep 4
xdotool mousemove --window "$WINDOW" 130 90
sleep 1
xdotool mouseup 1
sleep 2
for key in ctrl+z ctrl+s a ctrl+z; do press "$key"; done
xdotool click 4
sleep 2
xdotool click 5
sleep 2
press ctrl+q
sleep 2
if kill -0 "$DEMO_PID" 2>/dev/null; then press ctrl+q; fi
await_demo_exit 60
unset VIEW_WRAPPER
expect_clean_valgrind "$DEMO_STATUS" "$WORK/valgrind.log"
echo "PASS"
