#!/usr/bin/env bash
# A scene that moves in the viewer, with real keys: it opens at frame 0,
# as gradient-render draws it; full stop and comma step a frame forward
# and back (looping past the first), each frame exactly gradient-render's
# --frame; p plays (the picture moves on by itself) and p again pauses it
# (the picture stays); the title says the scene is animated. Paused, a
# drag of the moving point sets a keyframe at the frame shown, and the save
# writes only that; a signal ends the viewer with the box open. A still scene says it has nothing to
# play.
source "$(dirname "$0")/view_lib.sh"
start_x
scene="$WORK/moving.toml"
cat >"$scene" <<'SCENE'
width = 320
height = 240
duration = 1
fps = 4

[[source]]
shape = "flat"
level = 20
color = [30, 20, 60]

[[source]]
shape = "point"
x = 20
y = 120
color = [255, 180, 60]
radius = 50
animate.x = [[0, 40], [1, 280]]
animate.radius = { wave = "triangle", period = 1, min = 30, max = 60 }
SCENE
for n in 0 1 2 3; do rendered "frame-$n" "$scene" --frame "$n" >/dev/null; done
keys() { xdotool key --window "$WINDOW" --delay 80 "$@" 2>/dev/null; sleep 0.3; }
start_view "$scene"
find_window
wait_for_screen "$WORK/frame-0.png" "frame 0"
[ "$(window_title)" = "moving.toml (animated) (320x240 at 200%) - gradient-view" ] || fail "title '$(window_title)'"

keys period
wait_for_screen "$WORK/frame-1.png" "frame 1 after a full stop"
keys period period
wait_for_screen "$WORK/frame-3.png" "frame 3 after two more"
keys period
wait_for_screen "$WORK/frame-0.png" "frame 0 again: the loop"
keys comma
wait_for_screen "$WORK/frame-3.png" "frame 3, a comma back from frame 0"

# p plays: the picture moves on by itself, in real time (not only on the
# frames' times); p pauses it where it is, and a full stop from there
# lands on a frame of the loop.
keys p
for i in $(seq 8); do
  screenshot "$WORK/playing-$i.png"
  sleep 0.12
done
distinct=$(md5sum "$WORK"/playing-*.png | cut -d' ' -f1 | sort -u | wc -l)
[ "$distinct" -ge 4 ] || fail "playing showed $distinct different pictures in a second"
keys p
sleep 0.3
screenshot "$WORK/paused.png"
sleep 1
screenshot "$WORK/still.png"
[ "$(differing_pixels "$WORK/paused.png" "$WORK/still.png")" = 0 ] || fail "paused, the picture still moved"
keys period
screenshot "$WORK/stepped.png"
landed=""
for n in 0 1 2 3; do [ "$(differing_pixels "$WORK/stepped.png" "$WORK/frame-$n.png")" = 0 ] && landed=$n; done
[ -n "$landed" ] || fail "a full stop after a pause is not on a frame of the loop"
kill "$DEMO_PID" 2>/dev/null || true
wait "$DEMO_PID" 2>/dev/null || true

# Paused at frame 2 (0.5 s: the point at x 160), a drag moves the point
# where it is seen: x moves by keyframes, so a keyframe at 0.5 s takes the
# new x; y does not move, so it takes the new y. The save writes just that,
# and the viewer's frames are gradient-render's frames of the saved file.
cp "$scene" "$WORK/before.toml"
start_view "$scene"
find_window
wait_for_screen "$WORK/frame-0.png" "frame 0, opened again"
keys period period
wait_for_screen "$WORK/frame-2.png" "frame 2"
mouse_drag 1 320 240 400 200 # at 200%: the picture's (160, 120) to (200, 100)
keys ctrl+s Escape
sed -e 's/^y = 120$/y = 100/' -e 's/^animate.x = \[\[0, 40\], \[1, 280\]\]$/animate.x = [[0, 40], [0.5, 200], [1, 280]]/' \
  "$WORK/before.toml" >"$WORK/expected.toml"
cmp -s "$scene" "$WORK/expected.toml" || fail "the keyframe edit saved as: $(diff "$WORK/expected.toml" "$scene")"
for n in 1 2; do rendered "edited-$n" "$scene" --frame "$n" >/dev/null; done
wait_for_screen "$WORK/edited-2.png" "frame 2 after the edit"
keys comma
wait_for_screen "$WORK/edited-1.png" "frame 1 of the edited motion"
mouse_drag 1 240 200 240 200
keys Return
# A signal ends the viewer at once, the box open, saving nothing.
kill -s TERM "$DEMO_PID"
expect_exit 0 5
cmp -s "$scene" "$WORK/expected.toml" || fail "the box, ended by a signal, changed the file"

# A still scene has nothing to play, and says so.
still=$(scene_copy sunset.toml)
start_view "$still"
find_window
wait_for_screen "$(rendered sunset "$still")" "sunset"
keys p
screenshot "$WORK/after-p.png"
[ "$(differing_pixels "$WORK/after-p.png" "$WORK/sunset.png")" = 0 ] || fail "p changed a still scene"
echo "PASS"
