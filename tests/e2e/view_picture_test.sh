#!/usr/bin/env bash
# gradient-view shows each scene exactly as gradient-render draws it at the
# window's size, the status strip below it: the first scene's size by default, or --size; the title
# names the scene shown. Usage errors and a missing display end it at once.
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
[ "$(window_title)" = "falloffs.toml - gradient-view" ] || fail "title '$(window_title)'"
xwininfo -id "$WINDOW" | grep -q "Width: 640" || fail "window width"
xwininfo -id "$WINDOW" | grep -q "Height: $((240 + STRIP))" || fail "window height: not the first scene's and the strip"
wait_for_screen "$(rendered falloffs "$EXAMPLES/falloffs.toml")" "falloffs.toml as gradient-render draws it"
press space
wait_for_screen "$(rendered sunset "$EXAMPLES/sunset.toml" --size 640x240)" "sunset.toml at the window's size"
[ "$(window_title)" = "sunset.toml - gradient-view" ] || fail "title '$(window_title)'"
press ctrl+q
expect_exit 0

start_view --size 320x200 "$EXAMPLES/example-1.toml"
find_window
xwininfo -id "$WINDOW" | grep -q "Width: 320" || fail "--size: window width"
xwininfo -id "$WINDOW" | grep -q "Height: $((200 + STRIP))" || fail "--size: window height"
wait_for_screen "$(rendered small "$EXAMPLES/example-1.toml" --size 320x200)" "example 1 at 320x200"
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"
echo "PASS"
