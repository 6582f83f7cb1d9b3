#!/usr/bin/env bash
# The library's example programs (examples/api/), each run as a user would
# and checked against what the project's own tools give: the windows (of
# Allegro and of SDL2) against gradient-render's picture of the same
# sources, a scene played frame by frame against its frames, the files
# byte for byte or pixel for pixel (Python's, through
# ctypes without Allegro, among them), every view as its part of the
# whole, the edited text with one value changed.
source "$(dirname "$0")/../e2e/lib.sh"

# scene_to_file: the same BMP as gradient-render's.
"$API/api_scene_to_file" "$EXAMPLES/sunset.toml" "$WORK/sunset.bmp" || fail "scene_to_file failed"
"$RENDER" "$EXAMPLES/sunset.toml" "$WORK/expected.bmp" || fail "gradient-render failed"
cmp -s "$WORK/sunset.bmp" "$WORK/expected.bmp" || fail "scene_to_file's BMP differs from gradient-render's"
status=0
"$API/api_scene_to_file" "$WORK/missing.toml" "$WORK/x.bmp" 2>"$WORK/err" || status=$?
[ "$status" = 2 ] && grep -q "missing.toml: cannot read" "$WORK/err" || fail "a missing scene gave $status: $(cat "$WORK/err")"

# render_with_ctypes.py: the library from Python through ctypes alone,
# into a numpy array, without Allegro: gradient-render's picture.
/usr/bin/python3 "$API_SOURCE/render_with_ctypes.py" "$EXAMPLES/sunset.toml" "$WORK/ctypes.png" "$LIBRARY" 2>"$WORK/err" ||
  fail "render_with_ctypes.py failed: $(cat "$WORK/err")"
"$RENDER" "$EXAMPLES/sunset.toml" "$WORK/sunset.png" || fail "gradient-render failed"
[ "$(differing_pixels "$WORK/ctypes.png" "$WORK/sunset.png")" = 0 ] || fail "Python's picture differs from gradient-render's"
status=0
/usr/bin/python3 "$API_SOURCE/render_with_ctypes.py" "$WORK/missing.toml" "$WORK/x.png" "$LIBRARY" 2>"$WORK/err" || status=$?
[ "$status" = 1 ] && grep -q "missing.toml: cannot read" "$WORK/err" || fail "a missing scene gave $status: $(cat "$WORK/err")"

# scroll_views: every view is exactly its part of the whole picture.
"$API/api_scroll_views" >"$WORK/views.out" || fail "scroll_views: $(cat "$WORK/views.out")"
grep -qx "0 pixels differ" "$WORK/views.out" || fail "scroll_views said: $(cat "$WORK/views.out")"

# edit_scene_text: the first source's x, and not another byte.
printf '# a light\n[[source]]\nshape = "point"   # here\nx = 0x10\ny = 2\ncolor = "#AbCdEf"\nradius = 6\n' >"$WORK/light.toml"
"$API/api_edit_scene_text" "$WORK/light.toml" >"$WORK/edited.toml" || fail "edit_scene_text failed"
cmp -s "$WORK/edited.toml" <(sed 's/^x = 0x10$/x = 0x1a/' "$WORK/light.toml") ||
  fail "edit_scene_text gave: $(cat "$WORK/edited.toml")"

# draw_window: the window shows gradient-render's picture of its sources.
start_x
cat >"$WORK/window.toml" <<'SCENE'
[[source]]
shape = "flat"
level = 30
color = [20, 30, 90]

[[source]]
shape = "hline"
y = 479
color = [255, 120, 20]
radius = 200

[[source]]
shape = "point"
x = 320
y = 240
falloff = 2.0
color = [255, 255, 255]
radius = 180
SCENE
"$RENDER" "$WORK/window.toml" "$WORK/window.png" || fail "gradient-render of the window's scene failed"
timeout -s KILL 60 "$API/api_draw_window" 20 >"$WORK/demo.out" 2>&1 &
DEMO_PID=$!
WINDOW_NAME=draw_window find_window
wait_for_screen "$WORK/window.png" "the window's sources"
press Escape
expect_exit 0

# play_scene: a scene that moves, played in a window: every picture it
# shows is one of gradient-render's frames, and it goes through them.
cat >"$WORK/moving.toml" <<'SCENE'
width = 160
height = 120
duration = 1
fps = 4

[[source]]
shape = "point"
x = 20
y = 60
color = [255, 200, 100]
radius = 40
animate.x = [[0, 20], [1, 140]]
animate.color = [[0, [255, 200, 100]], [0.5, [80, 120, 255]], [1, [255, 200, 100]]]
SCENE
mkdir "$WORK/frames"
"$RENDER" --frames "$WORK/frames/f-%d.png" "$WORK/moving.toml" || fail "gradient-render --frames failed"
timeout -s KILL 60 "$API/api_play_scene" "$WORK/moving.toml" 20 >"$WORK/play.out" 2>&1 &
DEMO_PID=$!
WINDOW_NAME=play_scene find_window
wait_for_screen "$WORK/frames/f-0.png" "play_scene's frame 0"
frame_shown() { # SCREENSHOT: the frame it is, or nothing
  for n in 0 1 2 3; do [ "$(differing_pixels "$1" "$WORK/frames/f-$n.png")" = 0 ] && echo "$n"; done
  true
}
seen=""
for i in $(seq 12); do
  screenshot "$WORK/play-$i.png"
  shown=$(frame_shown "$WORK/play-$i.png")
  if [ -z "$shown" ]; then # taken while a frame was being shown: once more
    screenshot "$WORK/play-$i.png"
    shown=$(frame_shown "$WORK/play-$i.png")
  fi
  [ -n "$shown" ] || fail "play_scene showed a picture that is none of the frames"
  seen="$seen$shown"
  sleep 0.11
done
[ "$(echo "$seen" | fold -w1 | sort -u | wc -l)" -ge 3 ] || fail "play_scene showed only frames $seen"
press Escape
expect_exit 0

# sdl_window: a window of SDL2 shows the same picture, drawn into its
# texture's pixels.
[ -x "$API/api_sdl_window" ] || fail "the SDL2 example was not built (is libsdl2-dev installed?)"
# SECONDS that are no time it can wait are refused, before any window.
for seconds in abc -1 0 nan inf 1e20 4294967.296 2147483.5 ""; do
  status=0
  "$API/api_sdl_window" "$WORK/window.toml" "$seconds" 2>"$WORK/sdl.err" || status=$?
  [ "$status" = 2 ] && grep -qF "SECONDS is \"$seconds\"; expected a number above 0, at most 2147483" "$WORK/sdl.err" ||
    fail "sdl_window with \"$seconds\" seconds: status $status, $(cat "$WORK/sdl.err")"
done
SDL_VIDEODRIVER=x11 timeout -s KILL 60 "$API/api_sdl_window" "$WORK/window.toml" 20 >"$WORK/sdl.out" 2>&1 &
DEMO_PID=$!
WINDOW_NAME=sdl_window find_window
wait_for_screen "$WORK/window.png" "the SDL window's sources"
press Escape
expect_exit 0
echo "PASS"
