#!/usr/bin/env bash
# An idle window sleeps: over a few seconds the viewer uses under 5% of one
# core, by its own accounting (utime and stime in /proc), both as a plain
# picture and with the handles on and a source selected. The figures are
# printed.
source "$(dirname "$0")/view_lib.sh"
SECONDS_IDLE=4
start_x
start_view "$EXAMPLES/example-1.toml"
find_window
wait_for_screen "$(rendered one "$EXAMPLES/example-1.toml")" "the scene"
viewer=$(pgrep -P "$DEMO_PID" gradient-view) || fail "no viewer process under $DEMO_PID"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$viewer/stat"; }
measure_idle() {
  local before after share
  before=$(cpu_ticks)
  sleep "$SECONDS_IDLE"
  after=$(cpu_ticks)
  share=$(echo "scale=4; ($after - $before) / $(getconf CLK_TCK) / $SECONDS_IDLE * 100" | bc)
  echo "idle CPU, $1: $share% of one core over $SECONDS_IDLE s"
  [ "$(echo "$share < 5" | bc)" = 1 ] || fail "an idle window ($1) used $share% of a core"
}
measure_idle "the picture"
xdotool key --window "$WINDOW" --delay 60 h Tab 2>/dev/null
sleep 0.5
measure_idle "handles on, a source selected"
press Escape # select nothing
press ctrl+q
expect_exit 0
echo "PASS"
