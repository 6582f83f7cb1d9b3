#!/usr/bin/env bash
# The calculating screen before the first example and before each later
# one, held in place by the test shim just before the render begins.
source "$(dirname "$0")/lib.sh"
start_x
hold
start_demo SHIM_HOLD_FILE="$(hold_file)" SHIM_HOLD_TEXT="caculating"
find_window
calculating=$(reference calculating --calculating)

wait_until_held 1
wait_for_screen "$calculating" "the calculating screen"
# Checked on its own too: white, black diagonals from corner to corner,
# and the message in black on white across the middle.
for point in "0 0" "639 479" "0 479" "639 0"; do
  [ "$(pixel_of "$WORK/shot.png" $point)" = "0,0,0" ] || fail "no diagonal at corner $point"
done
for x in 80 160 480 560; do
  for y in $((x * 479 / 639)) $((479 - x * 479 / 639)); do
    /usr/bin/convert "$WORK/shot.png" -crop 1x3+$x+$((y - 1)) txt:- | grep -q "(0,0,0)" ||
      fail "no diagonal near $x,$y"
  done
done
for point in "320 20" "20 240" "620 240" "320 460" "200 120"; do
  [ "$(pixel_of "$WORK/shot.png" $point)" = "255,255,255" ] || fail "not white at $point"
done
band() { /usr/bin/convert "$WORK/shot.png" -crop "$1" txt:- | tail -n +2 | awk '{print $2}' | sort | uniq -c; }
[ "$(band 160x8+0+240)" = "$(printf '%7d (255,255,255)' 1280)" ] || fail "text band not white on the left"
[ "$(band 159x8+481+240)" = "$(printf '%7d (255,255,255)' 1272)" ] || fail "text band not white on the right"
band 321x8+160+240 | awk '$2 == "(0,0,0)" { black = $1 } $2 != "(0,0,0)" && $2 != "(255,255,255)" { other++ }
  END { exit !(black >= 100 && !other) }' || fail "the message is not black on white"
release_hold
wait_for_screen "$(reference example1 --hints 1)" "example 1"

hold
press space
wait_until_held 2
wait_for_screen "$calculating" "the calculating screen before example 2"
release_hold
wait_for_screen "$(reference example2 --hints 2)" "example 2"

press Escape
expect_exit 0
echo "PASS"
