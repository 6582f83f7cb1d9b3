#!/usr/bin/env bash
# gradient-view shows each scene exactly as gradient-render draws it at the
# picture's size, the status strip below it: the first scene's size by
# default, or --size, in a window of at least 640x480 for the picture; the
# title names the scene shown. Usage errors and a missing display end it at once.
source "$(dirname "$0")/view_lib.sh"
[[ "$("$VIEW" --version)" == "gradient-view "[0-9]* ]] || fail "--version"

# No scene, or an unknown option: the usage and status 2. No display: one
# line saying so and status 1, no message box.
for args in "" "--bogus $EXAMPLES/sunset.toml" "--size 0x0 $EXAMPLES/sunset.toml"; do
  status=0
  # shellcheck disable=SC2086
  "$VIEW" $args >/dev/null 2>"$WORK/usage.err" || status=$?
  [ "$status" = 2 ] || fail "'$args': status $status"
  grep -q "^Usage: gradient-view" "$WORK/usage.err" || fail "'$args' gave no usage: $(cat "$WORK/usage.err")"
done
status=0
env -u DISPLAY "$VIEW" "$EXAMPLES/sunset.toml" >"$WORK/no-display.out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "without a display: status $status"
[ "$(wc -l <"$WORK/no-display.out")" = 1 ] && grep -q "no display" "$WORK/no-display.out" ||
  fail "without a display it said: $(cat "$WORK/no-display.out")"

start_x

start_view "$EXAMPLES/falloffs.toml" "$EXAMPLES/sunset.toml"
find_window
# A picture lower than 480 rows gets a window of 480 for the picture all the
# same, the picture at its top-left; the title says it is shown whole.
[ "$(window_title)" = "falloffs.toml (640x240) - gradient-view" ] || fail "title '$(window_title)'"
xwininfo -id "$WINDOW" | grep -q "Width: 640" || fail "window width"
xwininfo -id "$WINDOW" | grep -q "Height: $((480 + STRIP))" || fail "window height: not 480 and the strip"
wait_for_screen "$(rendered falloffs "$EXAMPLES/falloffs.toml")" "falloffs.toml as gradient-render draws it"
press space
wait_for_screen "$(rendered sunset "$EXAMPLES/sunset.toml" --size 640x240)" "sunset.toml at the window's size"
[ "$(window_title)" = "sunset.toml (640x240) - gradient-view" ] || fail "title '$(window_title)'"
press ctrl+q
expect_exit 0

# A small picture: a 640x480 window at least, the picture at the largest
# power-of-two zoom that fits, each of its pixels a whole block; ctrl+1
# shows it 1:1 from the same corner.
start_view --size 320x200 "$EXAMPLES/example-1.toml"
find_window
xwininfo -id "$WINDOW" | grep -q "Width: 640" || fail "--size: window width"
xwininfo -id "$WINDOW" | grep -q "Height: $((480 + STRIP))" || fail "--size: window height"
[ "$(window_title)" = "example-1.toml (320x200 at 200%) - gradient-view" ] || fail "title '$(window_title)'"
small=$(rendered small "$EXAMPLES/example-1.toml" --size 320x200)
wait_for_screen "$small" "example 1 at 320x200, zoomed to 200%"
xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- -crop 640x400+0+0 +repage "$WORK/blocks.png"
/usr/bin/convert "$WORK/blocks.png" -sample 320x200 -sample 640x400 "$WORK/blocks-again.png"
[ "$(differing_pixels "$WORK/blocks.png" "$WORK/blocks-again.png")" = 0 ] ||
  fail "a picture pixel is not a whole 2x2 block"
press ctrl+1
wait_for_screen "$small" "example 1 at 1:1"
[ "$(window_title)" = "example-1.toml (320x200) - gradient-view" ] || fail "title '$(window_title)' at 1:1"
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"

# A message longer than the strip grows it into the rows below the
# picture, never over it: two scenes with long names, both changed, and
# ctrl+q names them both.
long=$WORK/a-scene-with-a-name-long-enough-to-need-more-than-one-line-of-the-status-strip
cp "$EXAMPLES/example-1.toml" "$long-1.toml"
cp "$EXAMPLES/example-1.toml" "$long-2.toml"
start_view --size 320x200 "$long-1.toml" "$long-2.toml"
find_window
xdotool mousemove --window "$WINDOW" 200 100
sleep 0.2
keys a Escape space a Escape
press ctrl+q
sleep 0.3
xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- "$WORK/window-with-message.png"
screenshot "$WORK/with-message.png"
xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- -crop 640x80+0+400 +repage -format %k info:- >"$WORK/colours"
[ "$(cat "$WORK/colours")" -gt 1 ] || fail "the long message did not grow into the rows below the picture"
keys ctrl+s
sleep 0.3
[ "$(differing_pixels "$WORK/with-message.png" "$(rendered saved "$long-2.toml" --size 320x200)")" = 0 ] ||
  fail "the long message covered the picture"
keys ctrl+shift+s
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"
echo "PASS"
