#!/usr/bin/env bash
# The whole run, all four examples and then escape, under valgrind memcheck:
# no errors, and nothing definitely or indirectly lost. The X libraries'
# still-reachable memory is not reported, so no suppressions are needed.
# --fair-sched: valgrind runs one thread at a time, and without it the
# demo's spinning key loop starves the library's input thread.
source "$(dirname "$0")/lib.sh"
SCREEN_WAIT=120
PRESS_HOLD=1
start_x
DEMO_WRAPPER="valgrind --fair-sched=yes --leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect
  --error-exitcode=99 --log-file=$WORK/valgrind.log"
start_demo
find_window
wait_for_screen "$(reference example1 --hints 1)" "example 1"
for n in 2 3 4; do
  press space
  wait_for_screen "$(reference example$n --hints $n)" "example $n"
done
press Escape
await_demo_exit 60
expect_clean_valgrind "$DEMO_STATUS" "$WORK/valgrind.log"
echo "PASS"
