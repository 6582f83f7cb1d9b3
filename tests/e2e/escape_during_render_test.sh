#!/usr/bin/env bash
# Escape down while example 1 is computed: every row gets only its pixel in
# column 0, the partial picture is still shown, and the program ends when
# escape is released.
source "$(dirname "$0")/lib.sh"
start_x
hold
start_demo SHIM_HOLD_FILE="$(hold_file)" SHIM_HOLD_TEXT="caculating"
find_window
wait_until_held
key_down Escape
sleep 0.2
release_hold

example1=$(reference example1 1)
/usr/bin/convert "$example1" -crop 1x480+0+0 +repage "$WORK/column0.png"
for _ in $(seq 100); do
  screenshot "$WORK/shot.png"
  /usr/bin/convert "$WORK/shot.png" -crop 1x480+0+0 +repage "$WORK/shot-column0.png"
  [ "$(differing_pixels "$WORK/shot-column0.png" "$WORK/column0.png")" = "0" ] && break
  sleep 0.1
done
[ "$(differing_pixels "$WORK/shot-column0.png" "$WORK/column0.png")" = "0" ] || fail "column 0 is not drawn"
/usr/bin/convert "$WORK/shot.png" -crop 639x480+1+0 +repage "$WORK/shot-rest.png"
/usr/bin/convert "$example1" -crop 639x480+1+0 +repage "$WORK/rest.png"
undrawn=$(differing_pixels "$WORK/shot-rest.png" "$WORK/rest.png")
[ "$undrawn" -gt 250000 ] || fail "only $undrawn pixels outside column 0 differ from the full picture"

expect_running
key_up Escape
expect_exit 0
echo "PASS"
