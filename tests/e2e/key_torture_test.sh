#!/usr/bin/env bash
# The keys at awkward moments. The program never crashes or hangs, every
# state shows what it should, and a final escape ends it with status 0.
source "$(dirname "$0")/lib.sh"
start_x
example() { reference "example$1" "$1"; }
screen_after() { reference "screen$1" --hints "$1"; }

start_demo SHIM_HOLD_FILE="$(hold_file)" SHIM_HOLD_TEXT="caculating" SHIM_HOLD_PIXELS="1000,1050"
find_window
wait_for_screen "$(screen_after 1)" "example 1"

# Space pressed and released while example 2 is computed: the press is missed.
hold
press space
wait_until_held 1
press space
sleep 0.3
release_hold
wait_for_screen "$(screen_after 2)" "example 2"
expect_screen_stays "$(screen_after 2)" 1

# Escape tapped during the computation of example 3: down from its 1000th
# pixel (row 1, column 359) to row 51, column 0. In between, rows keep
# example 2 beyond column 0; the hints are drawn all the same, and the cycle
# goes on waiting in the new state.
touch "$(hold_file)-pixel-1000" "$(hold_file)-pixel-1050"
press space
for _ in $(seq 200); do grep -q "^held at pixel 1000" "$WORK/shim.log" && break; sleep 0.05; done
key_down Escape
sleep 0.3
rm "$(hold_file)-pixel-1000"
for _ in $(seq 200); do grep -q "^held at pixel 1050" "$WORK/shim.log" && break; sleep 0.05; done
grep -q "^held at pixel 1050" "$WORK/shim.log" || fail "rows were not cut short"
key_up Escape
sleep 0.3
rm "$(hold_file)-pixel-1050"
/usr/bin/convert "$(screen_after 3)" \
  \( "$(example 2)" -crop 280x1+360+1 \) -geometry +360+1 -composite \
  \( "$(example 2)" -crop 639x49+1+2 \) -geometry +1+2 -composite "$WORK/partial3.png"
wait_for_screen "$WORK/partial3.png" "example 3 cut short while escape was down"
expect_screen_stays "$WORK/partial3.png" 1
expect_running

# Space held across the computation of example 4: once the picture is
# there, the cycle sees space in the last state, waits for its release and
# leaves without drawing; then only escape ends the program.
hold
press space
wait_until_held 2
key_down space
sleep 0.3
release_hold
wait_for_screen "$(screen_after 4)" "example 4"
key_up space
expect_screen_stays "$(screen_after 4)" 1
expect_running
press Escape
expect_exit 0

# Rapid presses: the program settles on one of the examples with its hints.
start_demo
find_window
wait_for_screen "$(screen_after 1)" "example 1"
for _ in $(seq 12); do
  key_down space
  sleep 0.03
  key_up space
  sleep 0.03
done
sleep 1
screenshot "$WORK/settled.png"
settled=""
for n in 1 2 3 4; do
  [ "$(differing_pixels "$WORK/settled.png" "$(screen_after $n)")" = 0 ] && settled=$n
done
[ -n "$settled" ] || fail "after rapid presses the screen shows no example"
echo "settled on example $settled"
expect_running
press Escape
expect_exit 0
echo "PASS"
