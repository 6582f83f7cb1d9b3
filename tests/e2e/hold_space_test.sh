#!/usr/bin/env bash
# Holding the space bar advances one example only, once it is released.
source "$(dirname "$0")/lib.sh"
start_x
start_demo
find_window
example1=$(reference example1 --hints 1)
wait_for_screen "$example1" "example 1"

key_down space
expect_screen_stays "$example1" 1.5
key_up space
example2=$(reference example2 --hints 2)
wait_for_screen "$example2" "example 2 after the release"
expect_screen_stays "$example2" 1

press Escape
expect_exit 0
echo "PASS"
