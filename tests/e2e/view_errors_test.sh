#!/usr/bin/env bash
# A broken save keeps the last good picture under an error box, says the
# error on standard error once, again on r (reload), and the fix brings the
# new picture back without the box.
source "$(dirname "$0")/view_lib.sh"
start_x
scene=$(scene_copy example-2.toml)
start_view "$scene"
find_window
good=$(rendered good "$scene")
wait_for_screen "$good" "the scene"

message="$scene:4:1: source 1: unknown key \"radus\" (did you mean \"radius\"?)"
said() { grep -c -F -- "$message" "$WORK/view.err" || true; }
await_said() {
  for _ in $(seq 100); do
    [ "$(said)" -ge "$1" ] && return 0
    sleep 0.05
  done
  fail "the error was said $(said) times, not $1: $(cat "$WORK/view.err")"
}

printf '[[source]]\nshape = "point"\nx = 1\nradus = 3\n' >"$WORK/saving.tmp"
mv "$WORK/saving.tmp" "$scene"
await_said 1
sleep 0.3
screenshot "$WORK/broken.png"
expect_error_box "$WORK/broken.png" "$good"
sleep 0.5
[ "$(said)" = 1 ] || fail "the error was said $(said) times for one save"

press r
await_said 2
expect_running

cp "$EXAMPLES/example-3.toml" "$WORK/saving.tmp"
mv "$WORK/saving.tmp" "$scene"
wait_for_screen "$(rendered fixed "$scene")" "the fixed scene, without the box"
press ctrl+q
expect_exit 0
[ "$(said)" = 2 ] || fail "the error was said $(said) times"
echo "PASS"
