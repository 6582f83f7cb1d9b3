#!/usr/bin/env bash
# When no window can be had, the program runs full screen, still titled.
source "$(dirname "$0")/lib.sh"
start_x
start_demo SHIM_FAIL=windowed
for _ in $(seq 200); do
  grep -q "^create_bitmap_ex 32 640 480 ok program" "$WORK/shim.log" 2>/dev/null && break
  sleep 0.05
done
grep -q "^set_gfx_mode windowed 640 480 0 0 -1 program" "$WORK/shim.log" || fail "no windowed request"
grep -q "^set_gfx_mode fullscreen 640 480 0 0 0 program" "$WORK/shim.log" || fail "no full-screen mode"

[ -n "$(xdotool search --name '^Velmorra Test3\(\*fix2\*\) \(10/Aug/2005\) -Odrance-$' 2>/dev/null)" ] ||
  fail "the title is not set"
# The full-screen picture: a 640x480 window inside the screen-sized one.
picture=""
for _ in $(seq 200); do
  picture=$(xwininfo -root -tree | awk '/ 640x480\+/ {print $1; exit}')
  [ -n "$picture" ] && break
  sleep 0.05
done
[ -n "$picture" ] || fail "no full-screen picture"
wait_for_screen "$(reference example1 --hints 1)" "example 1 full screen" "$picture"

WINDOW=$picture
press Escape
expect_exit 0
echo "PASS"
