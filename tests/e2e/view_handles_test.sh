#!/usr/bin/env bash
# The editor's handles are seen on any picture, and the selected source is
# unmistakable: on black, white, yellow and saturated blue, a plain point's
# ring has a light and a dark stroke, and the selected point's ring is a
# magenta band with a dark stroke at each edge, which no plain ring has.
source "$(dirname "$0")/view_lib.sh"
start_x

# row_across X Y: the 9 pixels of row Y centred on column X, one per line
# as "r,g,b".
row_across() {
  /usr/bin/convert "$WORK/shot.png" -crop "9x1+$(($1 - 4))+$2" +repage -depth 8 txt:- |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'
}
count() { grep -c "^$1\$" <<<"$2" || true; }

for background in "0, 0, 0" "255, 255, 255" "255, 255, 0" "0, 0, 255"; do
  scene=$WORK/handles.toml
  cat >"$scene" <<TOML
width = 400
height = 200

[[source]]
shape = "flat"
level = 100
color = [$background]

[[source]]
shape = "point"
x = 100
y = 100
radius = 40
strength = 0.0
color = [255, 255, 255]

[[source]]
shape = "point"
x = 260
y = 100
radius = 40
strength = 0.0
color = [255, 255, 255]
TOML
  start_view "$scene"
  find_window
  sleep 0.5
  xdotool mousemove --window "$WINDOW" 100 100 click 1
  sleep 0.2
  xdotool key --window "$WINDOW" h # every source's handles
  sleep 0.5
  screenshot "$WORK/shot.png"
  plain=$(row_across 300 100) selected=$(row_across 140 100)
  [ "$(count "255,255,255" "$plain")" -ge 1 ] && [ "$(count "0,0,0" "$plain")" -ge 1 ] &&
    [ "$(count "255,0,255" "$plain")" = 0 ] || fail "on [$background], a plain ring: $(echo $plain)"
  [ "$(count "255,0,255" "$selected")" -ge 3 ] && [ "$(sed -n 3p <<<"$selected")" = "0,0,0" ] &&
    [ "$(sed -n 7p <<<"$selected")" = "0,0,0" ] || fail "on [$background], the selected ring: $(echo $selected)"
  # Across the top of the selected ring too: the band is whole, not dotted.
  [ "$(/usr/bin/convert "$WORK/shot.png" -crop "1x9+100+56" +repage -depth 8 txt:- | grep -c "(255,0,255)")" -ge 3 ] ||
    fail "on [$background], the top of the selected ring"
  press Escape
  press ctrl+q
  expect_exit 0
done
echo "PASS"
