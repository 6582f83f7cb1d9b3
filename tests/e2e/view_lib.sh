# Helpers of the viewer's end-to-end tests, on top of lib.sh: gradient-view
# started in the virtual X server on scene files in the work folder, and
# pictures from gradient-render to compare it with.
#
# Needs VIEW, RENDER and EXAMPLES in the environment; ctest sets them.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
WINDOW_NAME="gradient-view"

# The timeline and the status strip below the picture, in a window under
# 1280 pixels wide: a row of 12 pixels, then
# two lines of the 8x8 font, 10 pixels apart, 2 pixels above and below.
STRIP=36

# picture_part IN OUT: the picture's part of a screenshot of the window,
# without the strip below it. A picture smaller than the window opens in
# its top-left corner, zoomed in by a power of two, the title saying so
# ("(320x240 at 200%)"): then only its blocks, each taken as one pixel.
picture_part() {
  local title
  title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
  if [[ $title =~ \(([0-9]+)x([0-9]+)(\ at\ ([0-9]+)%)?\)\ -\ gradient-view$ ]]; then
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} zoom=${BASH_REMATCH[4]:-100}
    /usr/bin/convert "$1" -crop "$((w * zoom / 100))x$((h * zoom / 100))+0+0" +repage -sample "${w}x${h}!" "$2"
  else
    /usr/bin/convert "$1" -gravity south -chop "0x$STRIP" +repage "$2"
  fi
}

# screenshot FILE: the picture's part of the window (picture_part);
# strip_shot FILE: the strip alone.
screenshot() {
  xwd -id "${2:-$WINDOW}" -silent -out "$WORK/screenshot.xwd" && picture_part "xwd:$WORK/screenshot.xwd" "$1"
  rm -f "$WORK/screenshot.xwd"
}
strip_shot() { xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- -gravity south -crop "0x$STRIP+0+0" +repage "$1"; }

# start_view ARGS...: the viewer in the background under a hard time limit;
# its standard error goes to $WORK/view.err, the rest to $WORK/demo.out.
# VIEW_WRAPPER, if set, runs it (valgrind).
start_view() {
  # shellcheck disable=SC2086
  timeout -s KILL 300 ${VIEW_WRAPPER:-} "$VIEW" "$@" >"$WORK/demo.out" 2>"$WORK/view.err" &
  DEMO_PID=$!
}

# rendered NAME SCENE [RENDER-ARGS...]: gradient-render's picture of a scene.
rendered() {
  local name=$1 scene=$2
  shift 2
  "$RENDER" "$@" "$scene" "$WORK/$name.png" || fail "gradient-render $scene failed"
  echo "$WORK/$name.png"
}

# A scene file of the examples, copied into the work folder to be edited.
scene_copy() { cp "$EXAMPLES/$1" "$WORK/$1" && echo "$WORK/$1"; }

window_title() { xdotool getwindowname "$WINDOW"; }

# keys KEY...: each key pressed in turn, then time to act on them.
keys() { xdotool key --window "$WINDOW" --delay 60 "$@" 2>/dev/null; sleep 0.3; }

# mouse_drag BUTTON FROM_X FROM_Y TO_X TO_Y: a drag with that button in the
# window, by way of its middle, slow enough for a program that looks at
# the mouse every few milliseconds.
mouse_drag() {
  xdotool mousemove --window "$WINDOW" "$2" "$3"
  sleep 0.2
  xdotool mousedown "$1"
  sleep 0.2
  xdotool mousemove --window "$WINDOW" $((($2 + $4) / 2)) $((($3 + $5) / 2))
  sleep 0.1
  xdotool mousemove --window "$WINDOW" "$4" "$5"
  sleep 0.2
  xdotool mouseup "$1"
  sleep 0.2
}

# Seconds since the epoch, to the nanosecond.
now() { date +%s.%N; }

# Screenshots the window as fast as it can for a second, then finds the
# first that shows exactly $1: LATENCY is the seconds from $2 (a time from
# now) to the end of that screenshot, an upper bound on the redraw's delay
# within the time one screenshot takes (a few milliseconds).
LATENCY=""
wait_for_screen_since() {
  local expected=$1 since=$2 count=0 i taken
  local until
  until=$(echo "$since + 1" | bc)
  while [ "$(echo "$(now) < $until" | bc)" = 1 ]; do
    xwd -id "$WINDOW" -silent -out "$WORK/burst-$count.xwd" 2>/dev/null || continue
    now >"$WORK/burst-$count.time"
    count=$((count + 1))
  done
  for ((i = 0; i < count; i++)); do
    picture_part "xwd:$WORK/burst-$i.xwd" "$WORK/shot.png"
    if [ "$(differing_pixels "$WORK/shot.png" "$expected")" = "0" ]; then
      taken=$(cat "$WORK/burst-$i.time")
      LATENCY=$(echo "$taken - $since" | bc)
      rm -f "$WORK"/burst-*
      return 0
    fi
  done
  fail "the window did not show $expected within a second ($count screenshots)"
}

# The screenshot $1 is the picture $2 with an error box over it: they
# differ only inside one box at the top, 8 pixels from the sides, which
# holds white text.
expect_error_box() {
  local shot=$1 picture=$2 box w h x y width
  width=$(/usr/bin/identify -format %w "$picture")
  box=$(/usr/bin/convert "$shot" "$picture" -compose difference -composite -threshold 0 -format "%@" info:)
  IFS='x+' read -r w h x y <<<"$box"
  [ "$x" = 8 ] && [ "$y" = 8 ] && [ "$w" = $((width - 16)) ] && [ "$h" -ge 18 ] || fail "no error box: the change is $box"
  [ "$(/usr/bin/convert "$shot" -crop "$box" txt:- | grep -c "(255,255,255)")" -gt 100 ] || fail "the error box has no white text"
}

# A real close request, as a window manager sends it when the close box is
# clicked: WM_PROTOCOLS carrying WM_DELETE_WINDOW (python3-xlib).
close_request() {
  /usr/bin/python3 - "$WINDOW" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
event = protocol.event.ClientMessage(window=w, client_type=d.intern_atom('WM_PROTOCOLS'),
                                     data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
w.send_event(event, event_mask=X.NoEventMask)
d.flush()
PY
  sleep 0.3
}
