#!/usr/bin/env bash
# gradient-view against hostile conditions: a scene replaced by a FIFO or
# by a key too deep for the parser shows the error box and never hangs;
# a burst of keys costs one more picture, not one each; SIGTERM, SIGINT and
# SIGHUP end it cleanly every time; its memory does not grow with the
# scenes visited; its title is UTF-8; a display without a server is named
# with a reason.
source "$(dirname "$0")/view_lib.sh"
start_x

# said TEXT: waits until the viewer's standard error holds TEXT.
said() {
  for _ in $(seq 100); do
    grep -q -F -- "$1" "$WORK/view.err" && return 0
    sleep 0.05
  done
  fail "the viewer did not say '$1': $(cat "$WORK/view.err")"
}

# ---- A FIFO in the scene's place: refused unread, and ctrl+q still works.
scene=$(scene_copy example-2.toml)
good=$(rendered good "$scene")
start_view "$scene"
find_window
wait_for_screen "$good" "the scene"
rm "$scene"
mkfifo "$scene"
said "$scene: cannot read: not a regular file (a FIFO or a device is never read)"
sleep 0.2
screenshot "$WORK/fifo.png"
expect_error_box "$WORK/fifo.png" "$good"
# ---- A key too deep for the parser, saved over it: the error box again.
rm "$scene"
python3 -c "open('$WORK/deep.tmp','w').write('.'.join(['a']*200000)+'=1\n')"
mv "$WORK/deep.tmp" "$scene"
said "$scene:1:1: a dotted key of more than 64 parts"
expect_running
press ctrl+q
expect_exit 0

# ---- Twenty presses of space made while a large picture is drawn cost a
# few pictures, not twenty: counted as blits to the screen by the shim.
blits=$WORK/blits
SHIM_SCREEN_BLITS=$blits LD_PRELOAD=$SHIM start_view --size 2048x2048 "$EXAMPLES/sunset.toml" "$EXAMPLES/waves.toml"
find_window
for _ in $(seq 200); do [ -s "$blits" ] && break; sleep 0.05; done
# shellcheck disable=SC2046
xdotool key --window "$WINDOW" --delay 0 $(printf 'space %.0s' $(seq 20)) 2>/dev/null
press ctrl+q
expect_exit 0 30
shown=$(wc -l <"$blits")
echo "pictures shown for one scene and twenty presses: $shown"
[ "$shown" -le 6 ] || fail "twenty presses showed $shown pictures"

# ---- Signals end it through the same path as ctrl+q, every time, also
# while it switches scenes and reloads.
for signal in TERM INT HUP TERM INT HUP TERM INT HUP TERM INT HUP; do
  start_view --size 320x240 "$EXAMPLES/sunset.toml" "$EXAMPLES/waves.toml" "$EXAMPLES/eclipse.toml"
  find_window
  xdotool key --window "$WINDOW" --delay 20 space space Right Left r space 2>/dev/null &
  sleep "0.$((RANDOM % 3))"
  kill -s "$signal" "$DEMO_PID"
  wait $! 2>/dev/null || true
  expect_exit 0 10
done

# ---- Memory is bounded by the window, not by the scenes visited: a
# picture of 2048x2048 is 16 MB, and thirty scenes are visited.
scenes=()
for i in $(seq 30); do scenes+=("$EXAMPLES/$(basename "$(ls "$EXAMPLES"/*.toml | sed -n "$((i % 9 + 1))p")")"); done
start_view --size 2048x2048 "${scenes[@]}"
find_window
sleep 1
for _ in $(seq 30); do
  xdotool key --window "$WINDOW" space 2>/dev/null
  sleep 0.15
done
rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$(pgrep -P "$DEMO_PID" | head -n 1)/status")
echo "peak memory after thirty scenes at 2048x2048: $rss_kb KB"
[ "$rss_kb" -lt 250000 ] || fail "the viewer grew to $rss_kb KB"
press ctrl+q
expect_exit 0 10

# ---- A title in UTF-8 beside the ASCII one.
cp "$EXAMPLES/sunset.toml" "$WORK/crépuscule.toml"
start_view "$WORK/crépuscule.toml"
find_window
title=$(xprop -id "$WINDOW" _NET_WM_NAME)
[ "$title" = '_NET_WM_NAME(UTF8_STRING) = "crépuscule.toml - gradient-view"' ] || fail "UTF-8 title: $title"
press ctrl+q
expect_exit 0

# ---- A display where no server answers: the reason is given.
for empty in $(seq 700 799); do [ -e "/tmp/.X11-unix/X$empty" ] || [ -e "/tmp/.X$empty-lock" ] || break; done
status=0
DISPLAY=:$empty "$VIEW" "$EXAMPLES/sunset.toml" 2>"$WORK/nodisplay.err" || status=$?
[ "$status" = 1 ] || fail "no server: status $status"
expected="gradient-view: cannot start the library on display :$empty: no X server accepts a connection there"
[ "$(cat "$WORK/nodisplay.err")" = "$expected" ] || fail "no server: $(cat "$WORK/nodisplay.err")"
echo "PASS"
