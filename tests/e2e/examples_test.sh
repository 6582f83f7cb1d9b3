#!/usr/bin/env bash
# The window, the four examples on the space bar exactly as the engine
# renders them with their hint lines, space in the last state, escape, and
# the shut-down order.
source "$(dirname "$0")/lib.sh"
start_x
start_demo
find_window

[ "$(xdotool getwindowname "$WINDOW")" = "Velmorra Test3(*fix2*) (10/Aug/2005) -Odrance-" ] ||
  fail "window title is '$(xdotool getwindowname "$WINDOW")'"
xwininfo -id "$WINDOW" | grep -q "Width: 640" || fail "window width"
xwininfo -id "$WINDOW" | grep -q "Height: 480" || fail "window height"

wait_for_screen "$(reference example1 --hints 1)" "example 1 with both hints"
expect_black_text_only "$WORK/shot.png" "$(reference bare1 1)" 235 252
for n in 2 3 4; do
  press space
  wait_for_screen "$(reference example$n --hints $n)" "example $n with its hints"
  if [ "$n" = 4 ]; then
    expect_black_text_only "$WORK/shot.png" "$(reference bare4 4)" 245 252 # the escape hint alone
  else
    expect_black_text_only "$WORK/shot.png" "$(reference bare$n $n)" 235 252
  fi
done

# Space in the last state: nothing changes, and only escape ends the program.
example4=$WORK/example4.png
press space
expect_screen_stays "$example4" 1
expect_running
press Escape
expect_exit 0

grep -E "program$" "$WORK/shim.log" | grep -E "^(destroy_bitmap|set_gfx_mode text|remove_keyboard|allegro_exit)" |
  awk '{print $1}' | tr '\n' ' ' | grep -qx "destroy_bitmap set_gfx_mode remove_keyboard allegro_exit " ||
  fail "shut-down order"
grep -q "^set_gfx_mode text 80 25 0 0 .* program$" "$WORK/shim.log" || fail "text mode request"
echo "PASS"
