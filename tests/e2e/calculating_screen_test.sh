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
