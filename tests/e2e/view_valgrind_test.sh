#!/usr/bin/env bash
# The viewer under valgrind memcheck across a few reloads (good, broken,
# missing, good again), a change of scene and an editing session (select,
# move, widen, add, undo, save, the handles): no errors, nothing definitely
# lost. --fair-sched: valgrind runs one thread at a time, and the library's
# input and timer threads must get their turn.
source "$(dirname "$0")/view_lib.sh"
SCREEN_WAIT=120
PRESS_HOLD=1
start_x
scene=$(scene_copy example-2.toml)
VIEW_WRAPPER="valgrind --fair-sched=yes --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite
  --error-exitcode=99 --log-file=$WORK/valgrind.log"
start_view --size 160x120 "$scene" "$EXAMPLES/waves.toml"
find_window
# 1:1, so that each drawing under valgrind is 160x120 pixels, not 640x480.
press ctrl+1
wait_for_screen "$(rendered two "$scene" --size 160x120)" "the scene"
cat "$EXAMPLES/example-1.toml" >"$scene"
wait_for_screen "$(rendered one "$scene" --size 160x120)" "the first reload"
printf 'width = "wide"\n' >"$scene"
for _ in $(seq 200); do grep -q '"width" must be' "$WORK/view.err" && break; sleep 0.1; done
rm "$scene"
for _ in $(seq 200); do grep -q 'cannot read' "$WORK/view.err" && break; sleep 0.1; done
cat "$EXAMPLES/example-3.toml" >"$scene"
wait_for_screen "$(rendered three "$scene" --size 160x120)" "the fixed scene"
press space
wait_for_screen "$(rendered waves "$EXAMPLES/waves.toml" --size 160x120)" "the next scene"
press space
wait_for_screen "$(rendered three "$scene" --size 160x120)" "the first scene again"
for key in h Tab Tab Right plus a ctrl+d Delete ctrl+z ctrl+s h; do
  press "$key"
done
for _ in $(seq 200); do [[ "$(window_title)" == "example-2.toml "* ]] && break; sleep 0.1; done
grep -q '^x = 321$' "$scene" || fail "the edits were not saved: $(cat "$scene")"
press Escape # select nothing
press ctrl+q
await_demo_exit 60
expect_clean_valgrind "$DEMO_STATUS" "$WORK/valgrind.log"
echo "PASS"
