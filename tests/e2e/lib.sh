# End-to-end test helpers: a private virtual X server, the demo started in
# it, real key events, screenshots compared with the snapshot tool's
# pictures. Every test sources this and calls start_x first.
#
# Needs DEMO, SNAPSHOT and SHIM (paths of the built programs) in the
# environment; ctest sets them.
set -euo pipefail

WORK=$(mktemp -d "${TMPDIR:-/tmp}/gradient-e2e.XXXXXX")
XVFB_PID=""
DEMO_PID=""
SCREEN_WAIT=${SCREEN_WAIT:-30}

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in shim.log demo.out xvfb.log; do
    [ -s "$WORK/$log" ] && { echo "--- $log:" >&2; head -n 40 "$WORK/$log" >&2; }
  done
  exit 1
}

cleanup() {
  # The program goes before the X server, and nothing is left behind.
  if [ -n "$DEMO_PID" ] && kill -0 "$DEMO_PID" 2>/dev/null; then
    kill "$DEMO_PID" 2>/dev/null || true
    wait "$DEMO_PID" 2>/dev/null || true
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

start_x() {
  local display
  for display in $(seq $((100 + RANDOM % 400)) 600); do
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] && continue
    # -noreset: by default the server resets when its last client leaves
    # (our readiness probe, or a demo that ended), and a program connecting
    # meanwhile is refused or cut off.
    # shellcheck disable=SC2086
    Xvfb ":$display" -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset ${XVFB_ARGS:-} >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$display"
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  fail "no X server could be started"
}

# start_demo [VAR=value...]: the demo in the background under a hard time
# limit, with the test shim preloaded (it keeps message boxes off the screen
# and logs to $WORK/shim.log). DEMO_WRAPPER, if set, runs it (valgrind).
start_demo() {
  # shellcheck disable=SC2086
  env SHIM_LOG="$WORK/shim.log" LD_PRELOAD="$SHIM" "$@" timeout -s KILL 300 ${DEMO_WRAPPER:-} "$DEMO" \
    >"$WORK/demo.out" 2>&1 &
  DEMO_PID=$!
}

# Sets DEMO_STATUS to the demo's exit status once it has ended within $1
# seconds (default 10), or to "running".
DEMO_STATUS=""
await_demo_exit() {
  local limit=${1:-10}
  DEMO_STATUS="running"
  for _ in $(seq $((limit * 20))); do
    if ! kill -0 "$DEMO_PID" 2>/dev/null; then
      DEMO_STATUS=0
      wait "$DEMO_PID" || DEMO_STATUS=$?
      DEMO_PID=""
      return 0
    fi
    sleep 0.05
  done
}

expect_exit() {
  await_demo_exit "${2:-10}"
  [ "$DEMO_STATUS" = "$1" ] || fail "expected exit status $1, got $DEMO_STATUS"
}

expect_running() {
  kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended early"
}

WINDOW=""
# Waits for the demo's window, as long as for a screen: a loaded machine (or
# valgrind) can take a while to start it.
find_window() {
  for _ in $(seq $((SCREEN_WAIT * 20))); do
    WINDOW=$(xdotool search --name "${WINDOW_NAME:-Velmorra}" 2>/dev/null | head -n 1 || true)
    if [ -n "$WINDOW" ] && xwininfo -id "$WINDOW" 2>/dev/null | grep -q "IsViewable"; then
      # No window manager runs: the pointer gives the focus.
      xdotool mousemove --window "$WINDOW" 5 5 >/dev/null 2>&1 || true
      return 0
    fi
    if ! kill -0 "$DEMO_PID" 2>/dev/null; then
      await_demo_exit 1
      fail "the demo ended with status $DEMO_STATUS before its window appeared"
    fi
    sleep 0.05
  done
  fail "the demo's window did not appear"
}

# Real key events through the X server; keys held long enough for a
# program that polls the key state (longer under valgrind).
PRESS_HOLD=${PRESS_HOLD:-0.25}
key_down() { xdotool keydown --window "$WINDOW" "$@" 2>/dev/null; }
# A program that ends on a key press may be gone before the key is let go.
key_up() { xdotool keyup --window "$WINDOW" "$@" 2>/dev/null || true; }
press() {
  key_down "$1"
  sleep "$PRESS_HOLD"
  key_up "$1"
}

screenshot() { xwd -id "${2:-$WINDOW}" -silent | /usr/bin/convert xwd:- "$1"; }

# The number of pixels in which two pictures differ.
differing_pixels() { /usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true; }

# reference NAME SNAPSHOT-ARGS...: a picture from the snapshot tool.
reference() {
  local name=$1
  shift
  "$SNAPSHOT" "$@" "$WORK/$name.png" || fail "snapshot $* failed"
  echo "$WORK/$name.png"
}

# Waits until the window shows exactly the picture $1.
wait_for_screen() {
  local expected=$1 what=${2:-$1} tick differing=""
  for tick in $(seq $((SCREEN_WAIT * 10))); do
    screenshot "$WORK/shot.png" "${3:-$WINDOW}" 2>/dev/null || true
    differing=$(differing_pixels "$WORK/shot.png" "$expected")
    [ "$differing" = "0" ] && return 0
    sleep 0.1
  done
  cp "$WORK/shot.png" "${TMPDIR:-/tmp}/gradient-e2e-failed.png" 2>/dev/null || true
  fail "the screen is not $what ($differing pixels differ; last screenshot in ${TMPDIR:-/tmp}/gradient-e2e-failed.png)"
}

# The screen still shows $1 after $2 seconds.
expect_screen_stays() {
  sleep "$2"
  screenshot "$WORK/shot.png"
  [ "$(differing_pixels "$WORK/shot.png" "$1")" = "0" ] || fail "the screen changed from $1"
}

# Holding: with SHIM_HOLD_FILE=$(hold_file) and SHIM_HOLD_TEXT set, the demo
# stops after drawing that text until release_hold.
hold_file() { echo "$WORK/hold"; }
hold() { touch "$WORK/hold"; }
release_hold() { rm -f "$WORK/hold"; }
# Waits until the demo has been held $1 times in all (default 1).
wait_until_held() {
  local times=${1:-1}
  for _ in $(seq 400); do
    [ "$(grep -c "^held after" "$WORK/shim.log" 2>/dev/null)" -ge "$times" ] && return 0
    sleep 0.05
  done
  fail "the demo never reached hold number $times"
}

# "r,g,b" of one pixel of a picture.
pixel_of() {
  /usr/bin/convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# The hint lines checked on their own, not through the snapshot tool's
# drawing: where the screenshot $1 differs from the bare picture $2, it is
# black, within rows $3 to $4, centred on the middle column, and there is a
# line of text's worth of it.
expect_black_text_only() {
  local shot=$1 bare=$2 top=$3 bottom=$4 box w h x y
  box=$(/usr/bin/convert "$shot" "$bare" -compose difference -composite -threshold 0 -format "%@" info:)
  IFS='x+' read -r w h x y <<<"$box"
  [ "$y" -ge "$top" ] && [ $((y + h - 1)) -le "$bottom" ] || fail "text outside rows $top-$bottom: $box"
  [ $(((2 * x + w) / 2 - 320)) -ge -1 ] && [ $(((2 * x + w) / 2 - 320)) -le 1 ] || fail "text not centred: $box"
  paste -d' ' <(/usr/bin/convert "$shot" -crop "$box" txt:- | tail -n +2) \
    <(/usr/bin/convert "$bare" -crop "$box" txt:- | tail -n +2) |
    awk '$2 != $6 { if ($2 != "(0,0,0)") bad++; else black++ }
         END { if (bad || black < 100) { print "black " black+0 ", other " bad+0; exit 1 } }' >&2 ||
    fail "the text is not black glyphs alone"
}

# The verdict on a program run under valgrind (--log-file=$2), which ended
# with status $1: status 0, no errors, nothing definitely or indirectly
# lost; the summary lines are printed.
expect_clean_valgrind() {
  local status=$1 log=$2
  if [ "$status" != 0 ]; then
    cat "$log" >&2
    fail "exit status $status under valgrind"
  fi
  grep -q "ERROR SUMMARY: 0 errors" "$log" || fail "valgrind: $(grep "ERROR SUMMARY" "$log")"
  if ! grep -q "All heap blocks were freed" "$log"; then
    grep -q "definitely lost: 0 bytes" "$log" || fail "valgrind: memory definitely lost"
    grep -q "indirectly lost: 0 bytes" "$log" || fail "valgrind: memory indirectly lost"
  fi
  grep -E "ERROR SUMMARY|lost:" "$log" | sed 's/^==[0-9]*== */valgrind: /'
}
