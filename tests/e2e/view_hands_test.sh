#!/usr/bin/env bash
# Getting hold of a light by hand, with real mouse events on sunset.toml:
# a press inside the sun's disc, far from its centre, grabs and moves it;
# a press on its ring drags the radius alone; a second click where the
# first was selects the next light there, which a drag then moves; shift
# and a rectangle select both lights of the sun, which a drag and arrows
# then move together, as one change; with ctrl a drag snaps to the
# picture's middle, and a ring to whole tens; ctrl+c puts loadable text
# on the desktop's clipboard, and ctrl+v pastes another program's, or
# refuses it with the loader's message; escape during a drag puts it
# back, and a key pressed while the button is held ends the drag first;
# the wheel off every light scrolls, and ctrl+d's copy lands beside
# its source, and alt+drag moves a copy; space+drag pans; a right click's
# menu duplicates a light, or adds one where it opened; i and a click take a pixel's
# colour, and so do a click in the colour picker's area and hex typed
# there; the list of sources reorders them by a drag; the window, sent
# only what changed, equals the picture; a row dragged in the list shows
# where it will land.
source "$(dirname "$0")/view_lib.sh"
start_x
scene=$(scene_copy sunset.toml)
# expect_saved SED: ctrl+s, then the file is sunset.toml with SED applied.
expect_saved() {
  keys ctrl+s
  sed "$1" "$EXAMPLES/sunset.toml" >"$WORK/expected.toml"
  diff "$WORK/expected.toml" "$scene" >"$WORK/diff.txt" || fail "$part: $(cat "$WORK/diff.txt")"
}
start_view "$scene"
find_window
sleep 0.5

part="a press inside the sun's disc"
mouse_drag 1 352 330 392 310 # 32 pixels from the centre of the sun (radius 70)
expect_saved '20s/.*/x = 360/;21s/.*/y = 310/'
keys ctrl+z

part="a press on the sun's ring"
mouse_drag 1 390 330 420 330 # its edge, 70 pixels out: 30 further
expect_saved '24s/.*/radius = 100/'
keys ctrl+z

part="delete while the button is held"
# The drag ends at the key (one change), the delete is another, and what
# the pointer does until the release changes nothing more.
xdotool mousemove --window "$WINDOW" 352 330
sleep 0.2
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$WINDOW" 372 320
sleep 0.2
keys Delete
xdotool mousemove --window "$WINDOW" 392 310
sleep 0.2
xdotool mouseup 1
sleep 0.2
keys ctrl+s
[ "$(grep -c '^\[\[source\]\]$' "$scene")" = 3 ] && ! grep -q '^radius = 70$' "$scene" ||
  fail "$part: saved $(cat "$scene")"
keys ctrl+z ctrl+z
expect_saved ''

part="a second click at the same spot"
# The sun's two lights share a centre: the first click takes the wider,
# drawn later; the second goes on to the other, and the drag moves it.
xdotool mousemove --window "$WINDOW" 320 330 click 1
sleep 0.6
xdotool click 1
sleep 0.6
mouse_drag 1 320 330 300 330
expect_saved '20s/.*/x = 300/'
keys ctrl+z

part="shift+click both parts of the sun, then drag them together"
keys Escape
xdotool mousemove --window "$WINDOW" 320 330 click 1 # the wider light
sleep 0.6
xdotool keydown shift mousemove --window "$WINDOW" 352 330 click 1 keyup shift # and the disc
sleep 0.6
# Both shown selected at once: two magenta rings, without a move.
screenshot "$WORK/shot.png"
rings=$(/usr/bin/convert "$WORK/shot.png" txt:- | grep -c "(255,0,255)" || true)
[ "$rings" -gt 2000 ] || fail "$part: the selection is not shown ($rings magenta pixels)"
mouse_drag 1 352 330 392 310
expect_saved '20s/.*/x = 360/;21s/.*/y = 310/;28s/.*/x = 360/;29s/.*/y = 310/'
keys ctrl+z

part="escape in the middle of a drag puts the sun back"
keys Escape
xdotool mousemove --window "$WINDOW" 352 330 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window "$WINDOW" 392 310
sleep 0.3
keys Escape
xdotool mouseup 1
sleep 0.3
expect_saved ''

part="the wheel off every light scrolls the view and changes no radius"
keys Escape Tab Tab Tab # the sun's disc
xdotool mousemove --window "$WINDOW" 5 5 sleep 0.2 click 4 sleep 0.1 click 4 sleep 0.3 click 5 sleep 0.1 click 5
sleep 0.3
expect_saved ''

part="space+drag pans and moves no light"
keys Escape
xdotool mousemove --window "$WINDOW" 352 330 sleep 0.2 keydown --window "$WINDOW" space
mouse_drag 1 352 330 300 300 # from the sun's disc
xdotool keyup --window "$WINDOW" space
sleep 0.3
expect_saved ''
[ "$(window_title)" = "sunset.toml (52,30 to 691,509 of 640x480) - gradient-view" ] ||
  fail "$part: title '$(window_title)'"
keys ctrl+1

part="a right click's menu: duplicate on a light, add a light where it opened on nothing"
# menu_item X Y N: a right click at (X, Y), then a click on the menu's
# item N (from 0), 12 pixels a row below the menu's top at the pointer.
menu_item() {
  xdotool mousemove --window "$WINDOW" "$1" "$2" sleep 0.2 click 3
  sleep 0.4
  xdotool mousemove --window "$WINDOW" $(($1 + 30)) $(($2 + 5 + 12 * $3 + 6)) sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
  sleep 0.4
}
keys Escape
menu_item 352 330 1 # the sun's disc: edit, duplicate, ...
keys ctrl+s
grep -q '^x = 330$' "$scene" && grep -q '^y = 340$' "$scene" || fail "$part: the copy: $(cat "$scene")"
keys ctrl+z
menu_item 20 20 1 # nothing there: paste here, add a light here
keys ctrl+s
tail -n 8 "$scene" | grep -q '^x = 20$' && tail -n 8 "$scene" | grep -q '^y = 20$' ||
  fail "$part: the light added: $(tail -n 8 "$scene")"
keys ctrl+z
expect_saved ''

part="ctrl+d puts the copy beside its source"
keys Escape Tab Tab Tab # the sun's disc
keys ctrl+d ctrl+s
grep -q '^x = 330$' "$scene" && grep -q '^y = 340$' "$scene" || fail "$part: the copy: $(cat "$scene")"
keys ctrl+z
expect_saved ''

part="alt+drag moves a copy of the sun's disc"
keys Escape
xdotool mousemove --window "$WINDOW" 352 330 sleep 0.2 keydown alt
mouse_drag 1 352 330 392 310
xdotool keyup alt
keys ctrl+s
grep -q '^x = 360$' "$scene" && grep -q '^y = 310$' "$scene" && [ "$(grep -c '^x = 320$' "$scene")" = 2 ] ||
  fail "$part: $(cat "$scene")"
keys ctrl+z
expect_saved ''

part="a rectangle from nothing, then arrows"
keys Escape
mouse_drag 1 5 5 400 400 # the sun's centre lies in it; the horizon's row does not
keys Right Right Right
expect_saved '20s/.*/x = 323/;28s/.*/x = 323/'
keys ctrl+z # the run of arrows on both is one change
expect_saved ''

part="a ctrl+drag near the middle"
keys Escape
# ctrl goes down with the pointer over the window, as a hand holds it.
xdotool mousemove --window "$WINDOW" 100 479 sleep 0.2 keydown ctrl
mouse_drag 1 100 479 103 244 # the horizon, to 4 rows below the middle
xdotool keyup ctrl
expect_saved '14s/.*/y = 240/'
keys ctrl+z

part="a ctrl+drag of a ring"
xdotool mousemove --window "$WINDOW" 390 330 sleep 0.2 keydown ctrl
mouse_drag 1 390 330 413 330 # the sun's ring, 70 out, to 93 out
xdotool keyup ctrl
expect_saved '24s/.*/radius = 90/'
keys ctrl+z

part="the eyedropper"
keys Escape
xdotool mousemove --window "$WINDOW" 352 330 click 1 # the sun's disc
sleep 0.3
keys i
xdotool mousemove --window "$WINDOW" 20 20 click 1 # the violet sky
sleep 0.3
sky=$(/usr/bin/convert "$(rendered sunset "$EXAMPLES/sunset.toml")" -crop 1x1+20+20 -depth 8 txt:- |
  sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1, \2, \3/p')
expect_saved "23s/.*/color = [$sky]/"
keys ctrl+z

part="the colour picker"
# click X Y: a press and release slow enough for the library's dialogs,
# which look at the buttons now and then.
click() { xdotool mousemove --window "$WINDOW" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.2 mouseup 1 sleep 0.5; }
keys Escape
xdotool mousemove --window "$WINDOW" 352 330 click 1 # the sun's disc
sleep 0.3
keys Return
click 490 272 # the colour field's pick button
# A pixel of the picker's area, as the engine drew it, is what a click
# there takes.
screenshot "$WORK/picker.png"
picked=$(pixel_of "$WORK/picker.png" 250 250 | sed 's/,/, /g')
click 250 250
keys Return # in the picker's hex field: OK
click 383 329 # the box's OK
expect_saved "23s/.*/color = [$picked]/"
[ "$picked" != "255, 230, 120" ] || fail "$part: the picked colour is the old one"
# Typed as hex in the picker, with or without #: the new swatch follows
# the typing. The picker is 337x241, in the middle of the window; its area
# of 241x161 is 8 pixels in from its left and 24 down, the new swatch's
# middle 92 below the area's top.
window_height=$(xwininfo -id "$WINDOW" | sed -n 's/^ *Height: //p')
area_left=$(((640 - 337) / 2 + 8)) area_top=$(((window_height - 241) / 2 + 24))
new_swatch() { xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- -format "%[pixel:p{444,$((area_top + 92))}]" info:-; }
keys Return
click 490 272
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace numbersign 3 3 6 6 9 9 Return
click 383 329
expect_saved "23s/.*/color = [51, 102, 153]/"
keys Return
click 490 272
keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 2 2 a a f f
[ "$(new_swatch)" = "srgb(34,170,255)" ] || fail "$part: the new swatch shows $(new_swatch) for 22aaff typed"
# A press just past a corner of the area takes the corner's pixel: white,
# the pure hue, black.
click $((area_left - 2)) $((area_top - 2))
[ "$(new_swatch)" = "srgb(255,255,255)" ] || fail "$part: past the top-left corner: $(new_swatch)"
click $((area_left - 2)) $((area_top + 160 + 3))
[ "$(new_swatch)" = "srgb(0,0,0)" ] || fail "$part: past the bottom-left corner: $(new_swatch)"
click $((area_left + 240 + 3)) $((area_top - 2))
hue=$(new_swatch | sed 's/srgb(//;s/)//;s/,/, /g')
[ "$(echo "$hue" | tr -d ' ' | tr ',' '\n' | sort -n | sed -n '1p;3p' | tr '\n' ' ')" = "0 255 " ] ||
  fail "$part: past the top-right corner, not a pure hue: $hue"
keys Return
click 383 329
expect_saved "23s/.*/color = [$hue]/"
keys ctrl+z ctrl+z ctrl+z

part="copy, and paste from another program"
keys Escape
mouse_drag 1 5 5 400 400 # both lights of the sun
keys ctrl+c
xclip -o -selection clipboard >"$WORK/copied.toml" || fail "$part: nothing on the clipboard"
[ "$(grep -c '^\[\[source\]\]$' "$WORK/copied.toml")" = 2 ] || fail "$part: copied $(cat "$WORK/copied.toml")"
"$RENDER" "$WORK/copied.toml" "$WORK/copied.png" || fail "$part: the copied text does not load"
printf '[[source]]\nshape = "point"\nx = 10\ny = 20\ncolor = [1, 2, 3]\nradius = 30\n' | xclip -selection clipboard
sleep 0.3
keys ctrl+v ctrl+s
[ "$(grep -c '^\[\[source\]\]$' "$scene")" = 5 ] && tail -n 6 "$scene" | grep -q '^x = 10$' &&
  tail -n 6 "$scene" | grep -q '^radius = 30$' || fail "$part: pasted $(cat "$scene")"
printf 'radius = [' | xclip -selection clipboard
sleep 0.3
keys ctrl+v
grep -q 'nothing pasted: clipboard:1:' "$WORK/view.err" || fail "$part: a broken paste was not refused: $(cat "$WORK/view.err")"

part="only what changed goes on the screen"
# Nothing drawn over the picture (h twice), then moves: each frame sends
# only the changed part, and the window must still equal the picture.
sed '20s/.*/x = 323/;21s/.*/y = 331/' "$scene" >"$WORK/moved.toml" # the sun's disc
keys Escape h h Tab Tab Tab Right Right Right Down
wait_for_screen "$(rendered moved "$WORK/moved.toml")" "$part"
keys h ctrl+z

part="the list of sources"
cp "$scene" "$WORK/before-list.toml"
keys Escape l
# Rows of 14 pixels from the top of a panel at the right: the fourth
# source (the wide glow) dragged onto the first row moves it first.
xdotool mousemove --window "$WINDOW" 600 48 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window "$WINDOW" 600 20 \
  sleep 0.1 mousemove --window "$WINDOW" 600 5 sleep 0.3
# While it is dragged, a cyan line shows where it will land.
screenshot "$WORK/list.png"
landing=$(/usr/bin/convert "$WORK/list.png" txt:- | grep -c "(0,255,255)" || true)
[ "$landing" -gt 50 ] || fail "$part: no line where the row will land ($landing cyan pixels)"
xdotool mouseup 1
sleep 0.3
keys ctrl+s
[ "$(grep -n 'radius = 260' "$scene" | cut -d: -f1)" -lt "$(grep -n 'level = 25' "$scene" | cut -d: -f1)" ] ||
  fail "$part: the glow was not moved first: $(cat "$scene")"
keys ctrl+z l ctrl+s
cmp -s "$scene" "$WORK/before-list.toml" || fail "$part: undo did not put it back: $(cat "$scene")"
press Escape
press ctrl+q
expect_exit 0
echo "PASS"
