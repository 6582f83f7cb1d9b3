#!/usr/bin/env bash
# On a large screen the editor's text is twice as large from a window 1280
# pixels wide: the timeline and the status line below the picture, and
# the boxes and menus too, laid out as many times as large.
XVFB_SCREEN=2000x1300x24
source "$(dirname "$0")/view_lib.sh"
start_x
scene=$WORK/wide.toml
printf 'width = 1400\nheight = 900\n[[source]]\nshape = "point"\nx = 700\ny = 450\ncolor = [255, 200, 100]\nradius = 300\n' >"$scene"
start_view "$scene"
find_window
# The timeline's 12 rows and the status line's 24, each twice as high.
xwininfo -id "$WINDOW" | grep -q "Height: $((900 + 2 * STRIP))" || fail "the window's height: $(xwininfo -id "$WINDOW" | grep Height)"
STRIP=$((2 * STRIP))
wait_for_screen "$(rendered wide "$scene")" "the picture"

# The difference the box makes: a box twice as wide as at scale 1 (400
# pixels, its shadow with it).
xdotool mousemove --window "$WINDOW" 700 450 click 1
sleep 0.3
xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- "$WORK/before.png"
keys Return
xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- "$WORK/box.png"
box=$(/usr/bin/convert "$WORK/box.png" "$WORK/before.png" -compose difference -composite -threshold 0 -format "%@" info:)
IFS='x+' read -r w h _ _ <<<"$box"
[ "$w" -ge 780 ] && [ "$h" -ge 300 ] || fail "the source box is not drawn at twice the size: it took $box"
keys Escape
press ctrl+q
expect_exit 0
[ ! -s "$WORK/view.err" ] || fail "said: $(cat "$WORK/view.err")"
echo "PASS"
