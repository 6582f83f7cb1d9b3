#!/usr/bin/env bash
# Escape and space down in the same pass of the cycle: escape wins, and the
# program ends when escape is released.
source "$(dirname "$0")/lib.sh"
start_x
hold
start_demo SHIM_HOLD_FILE="$(hold_file)" SHIM_HOLD_TEXT="hit escape to quit"
find_window
wait_until_held
key_down Escape space
sleep 0.2
release_hold

example1=$(reference example1 --hints 1)
wait_for_screen "$example1" "example 1, left in place"
key_up space
expect_screen_stays "$example1" 1
expect_running
key_up Escape
expect_exit 0
echo "PASS"
