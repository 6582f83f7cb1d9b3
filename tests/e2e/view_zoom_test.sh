#!/usr/bin/env bash
# Zoom with real wheel events on sunset.toml and a light outside it:
# ctrl+wheel zooms about the pointer, each window pixel exactly the
# picture's pixel beneath it (zoomed out, every eighth; zoomed in, blocks
# of four), and back at 1:1 the window equals gradient-render; a light
# outside the picture shows in the margin, where a drag grabs it and
# brings it in.
source "$(dirname "$0")/view_lib.sh"
start_x
scene=$(scene_copy sunset.toml)
printf '\n[[source]]\nshape = "point"\nx = -200\ny = 100\ncolor = [0, 255, 0]\nradius = 30\n' >>"$scene"
# wheel NOTCHES X Y: ctrl+wheel at (X, Y) of the window, up when NOTCHES is
# above 0.
wheel() {
  local button=$(($1 > 0 ? 4 : 5)) count=$(($1 > 0 ? $1 : -$1))
  xdotool mousemove --window "$WINDOW" "$2" "$3" sleep 0.2 keydown ctrl
  for _ in $(seq "$count"); do xdotool click "$button" sleep 0.1; done
  xdotool keyup ctrl
  sleep 0.3
}
# pixels IMAGE [EVERY]: each pixel as "x,y #rrggbb", of every EVERY-th
# column and row (numbered anew), for comparing samples exactly.
pixels() {
  /usr/bin/convert "$1" -depth 8 txt:- |
    awk -F'[,: ]+' -v n="${2:-1}" 'NR > 1 && $1 % n == 0 && $2 % n == 0 {
      print $1 / n "," $2 / n, substr($0, index($0, "#"), 7) }'
}
whole=$(rendered whole "$scene")
start_view "$scene"
find_window
sleep 0.5

part="zoomed out to 1:8 about the middle"
wheel -3 320 240
[ "$(window_title)" = "sunset.toml (-2240,-1680 to 2872,2152 of 640x480 at 12.5%) - gradient-view" ] ||
  fail "$part: title '$(window_title)'"
# The picture, 80x60, in the window's middle: every eighth pixel.
screenshot "$WORK/out.png"
/usr/bin/convert "$WORK/out.png" -crop 80x60+280+210 +repage "$WORK/shown.png"
pixels "$whole" 8 >"$WORK/expected.txt"
pixels "$WORK/shown.png" >"$WORK/shown.txt"
cmp -s "$WORK/expected.txt" "$WORK/shown.txt" || fail "$part: not every eighth pixel of the picture"
case $(pixel_of "$WORK/out.png" 10 10) in 52,52,56 | 68,68,72) ;; *) fail "$part: no margin around the picture" ;; esac

part="back to 1:1"
wheel 3 320 240
wait_for_screen "$whole" "$part"
[ "$(window_title)" = "sunset.toml - gradient-view" ] || fail "$part: title '$(window_title)'"

part="zoomed in to 4:1"
wheel 2 100 100 # picture pixel 100,100 stays under the pointer: the window starts at 75,75
/usr/bin/convert "$whole" -crop 160x120+75+75 +repage -sample 400% "$WORK/enlarged.png"
wait_for_screen "$WORK/enlarged.png" "$part"
keys ctrl+1
wait_for_screen "$whole" "$part, then ctrl+1"

part="a light in the margin, dragged in"
wheel -1 320 240 # 1:2, the picture from window pixel 160,120
# The green light at -200,100 shows at window 60,170; 200 window pixels
# to the right are 400 of the picture's.
mouse_drag 1 60 170 260 170
keys ctrl+s
tail -n 6 "$scene" | grep -q '^x = 200$' && tail -n 6 "$scene" | grep -q '^y = 100$' ||
  fail "$part: $(tail -n 6 "$scene")"
keys ctrl+1 Escape
wait_for_screen "$(rendered moved "$scene")" "$part, seen at 1:1"
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"
echo "PASS"
