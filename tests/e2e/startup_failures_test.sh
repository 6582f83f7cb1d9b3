#!/usr/bin/env bash
# Each start-up failure ends the program at once with its message and exit
# status, and none of them requests the text mode or removes the keyboard.
source "$(dirname "$0")/lib.sh"
start_x

# failure  exit status  message ("-" for none)
while IFS='|' read -r failure status message; do
  rm -f "$WORK/shim.log"
  start_demo SHIM_FAIL="$failure"
  expect_exit "$status"
  messages=$(grep "^allegro_message " "$WORK/shim.log" | sed 's/^allegro_message //' || true)
  if [ "$message" = "-" ]; then
    [ -z "$messages" ] || fail "$failure: unexpected message '$messages'"
  else
    [ "$messages" = "$message" ] || fail "$failure: message '$messages', expected '$message'"
  fi
  if grep -E "^(set_gfx_mode text|remove_keyboard|allegro_exit).* program$" "$WORK/shim.log"; then
    fail "$failure: the program itself shut something down"
  fi
done <<'CASES'
init|255|Could not initialize Allegro.
version|255|Could not initialize Allegro.
keyboard|254|Keyboard failed.
windowed,fullscreen|253|Could not set gfx mode.
bitmap|252|-
CASES

# The version check leaves its reason in allegro_error, which is not shown.
rm -f "$WORK/shim.log"
start_demo SHIM_FAIL=version
expect_exit 255
grep -qE "^allegro_init -1 .*(mismatch|not compatible)" "$WORK/shim.log" || fail "the library did not refuse the version"

# Both modes were asked for, in order, with virtual sizes of 0.
rm -f "$WORK/shim.log"
start_demo SHIM_FAIL=windowed,fullscreen
expect_exit 253
[ "$(grep -c "^set_gfx_mode \(windowed\|fullscreen\) 640 480 0 0 -1 program$" "$WORK/shim.log")" = 2 ] ||
  fail "mode requests"

# Without a display, for real: the library cannot start and the message
# goes to standard output.
status=0
env -u DISPLAY timeout 20 "$DEMO" >"$WORK/nodisplay.out" 2>&1 || status=$?
[ "$status" = 255 ] || fail "without a display: exit status $status"
grep -qx "Could not initialize Allegro." "$WORK/nodisplay.out" || fail "without a display: $(cat "$WORK/nodisplay.out")"
echo "PASS"
