#!/usr/bin/env bash
# gradient-render and scenes that move: a frame (--frame N, --time T) is
# the picture of the still scene written with that frame's values; --frames
# writes every frame of the loop, the same on any threads, and names a
# frame it cannot write; the animated PNG, decoded frame by frame
# by Pillow, holds exactly those frames, looping, each shown 1/fps
# seconds; and the options' misuse is refused with status 2, nothing
# written.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
cd "$work"

# A light moving by keyframes, a radius on a triangle wave: at frame 3 of
# 4 a second (t = 0.75), x = 10 + 44 * 0.75 = 43 and the radius 30 + 20 *
# 0.5 = 40 (the wave at three quarters of its period, half way down).
cat >moving.toml <<'SCENE'
width = 64
height = 48
duration = 1
fps = 4

[[source]]
shape = "point"
x = 10
y = 24
color = [255, 200, 100]
radius = 30
animate.x = [[0, 10], [1, 54]]
animate.radius = { wave = "triangle", period = 1, min = 30, max = 50 }
SCENE
sed -e '/^animate/d' -e '/^duration/d' -e '/^fps/d' -e 's/^x = 10$/x = 43/' -e 's/^radius = 30$/radius = 40/' \
  moving.toml >still.toml
"$RENDER" still.toml still.png || fail "the still scene"
"$RENDER" --frame 3 moving.toml frame.png || fail "--frame 3"
same_picture frame.png still.png || fail "frame 3 is not the still scene of its values"
"$RENDER" --time 4.75 moving.toml time.png || fail "--time 4.75"
cmp -s time.png frame.png || fail "a loop later, --time 4.75 is not frame 3"
"$RENDER" - first.png <moving.toml || fail "standard input"
sed -e 's/^x = 43$/x = 10/' -e 's/^radius = 40$/radius = 30/' still.toml >start.toml
"$RENDER" start.toml start.png
same_picture first.png start.png || fail "without --time, the first frame"

# --frames: one file a frame of the loop, numbered from 0.
mkdir frames
"$RENDER" --frames 'frames/f-%03d.png' moving.toml || fail "--frames"
[ "$(ls frames)" = "$(printf 'f-000.png\nf-001.png\nf-002.png\nf-003.png')" ] || fail "--frames wrote: $(ls frames)"
cmp -s frames/f-003.png frame.png || fail "--frames' frame 3 differs from --frame 3"
# Frames are drawn several at once: on one thread or many, the same files.
mkdir one
"$RENDER" --threads 1 --frames 'one/f-%03d.png' moving.toml || fail "--frames on one thread"
for f in frames/*; do cmp -s "$f" "one/${f#frames/}" || fail "$f differs on one thread"; done
# A frame's name that cannot be written is found before any frame is
# drawn: named, status 1, nothing written.
mkdir blocked blocked/f-2.png
status=0
"$RENDER" --threads 4 --frames 'blocked/f-%d.png' moving.toml 2>err || status=$?
[ "$status" = 1 ] || fail "a frame that cannot be written gave status $status"
grep -qxF "gradient-render: cannot write blocked/f-2.png: Is a directory" err || fail "the unwritable frame: $(cat err)"
[ "$(ls -A blocked)" = f-2.png ] || fail "written before the refusal: $(ls -A blocked)"
# Frames that fail while written, on several threads at once (a file size
# limit below a 64x48 BMP's 9 KiB): one message naming a frame, status 1,
# no file and no temporary left.
mkdir limited
status=0
(
  ulimit -f 8
  "$RENDER" --threads 4 --frames 'limited/f-%d.bmp' moving.toml 2>err
) || status=$?
[ "$status" = 1 ] || fail "frames over the size limit gave status $status"
grep -qxE "gradient-render: cannot write limited/f-[0-3].bmp: File too large" err || fail "over the limit: $(cat err)"
[ -z "$(ls -A limited)" ] || fail "left behind over the limit: $(ls -A limited)"

# The animated PNG: each frame decoded by Pillow equals the still frame.
"$RENDER" moving.toml moving.apng || fail ".apng"
"$RENDER" --animate moving.toml animated.png || fail "--animate"
cmp -s moving.apng animated.png || fail "--animate and .apng wrote different files"
/usr/bin/python3 - moving.apng frames <<'PY' || fail "the animated PNG's frames"
import sys
from PIL import Image, ImageChops
apng = Image.open(sys.argv[1])
assert apng.is_animated and apng.n_frames == 4, (apng.is_animated, apng.n_frames)
assert apng.info.get("loop") == 0, apng.info
for n in range(4):
    apng.seek(n)
    assert apng.info["duration"] == 250, apng.info
    still = Image.open("%s/f-%03d.png" % (sys.argv[2], n)).convert("RGB")
    frame = apng.convert("RGB")
    assert ImageChops.difference(frame, still).getbbox() is None, "frame %d differs" % n
PY

# Misuse: status 2 and nothing written.
refused() { # MESSAGE ARGS...
  local message=$1 status=0
  shift
  "$RENDER" "$@" 2>err || status=$?
  [ "$status" = 2 ] || fail "$* gave status $status"
  grep -qF -- "$message" err || fail "$*: $(cat err)"
}
refused "--time: expected seconds, 0 or more" --time -1 moving.toml x.png
refused "--frame: expected a frame number" --frame 1.5 moving.toml x.png
refused "excludes" --time 1 --frame 2 moving.toml x.png
refused "a % that is not %d" --frames 'x-%s.png' moving.toml
refused "no %d" --frames 'x.png' moving.toml
refused "more than one %d" --frames 'x-%d-%d.png' moving.toml
refused "expected OUT, or --frames PATTERN, but not both" moving.toml
refused "expected OUT ending in .png or .apng" --animate moving.toml x.bmp
refused "holds every frame" --frame 2 moving.toml x.apng
refused "\"animate\" needs the scene's \"duration\"" <(sed '/^duration/d' moving.toml) x.png
[ ! -e x.png ] && [ ! -e x.apng ] && [ ! -e x.bmp ] || fail "a refused run wrote a file"
echo "PASS"
