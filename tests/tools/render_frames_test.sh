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
trap 'mountpoint -q "$work/small" 2>/dev/null && umount "$work/small"; rm -rf "$work"' EXIT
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

# Two names that reach one file through a symbolic link (the frame's own
# name, or a folder after the number) would keep only the last frame
# written: refused before any is drawn, status 2, nothing written.
for layout in file folder; do
  rm -rf linked && mkdir linked
  if [ $layout = file ]; then
    ln -s f-0.png linked/f-2.png
    pattern='linked/f-%d.png'
  else
    mkdir linked/0 && ln -s 0 linked/3
    pattern='linked/%d/f.png'
    mkdir linked/1 linked/2
  fi
  status=0
  "$RENDER" --frames "$pattern" moving.toml 2>err || status=$?
  [ "$status" = 2 ] || fail "names sharing a file ($layout) gave status $status"
  grep -qF "are one file; expected a file of its own for each frame" err || fail "linked names ($layout): $(cat err)"
  [ -z "$(find linked -type f)" ] || fail "written before the refusal ($layout): $(find linked -type f)"
done
# A link to a file of its own is fine, and is followed.
rm -rf linked && mkdir linked linked/elsewhere && ln -s elsewhere/two.png linked/f-2.png
"$RENDER" --frames 'linked/f-%d.png' moving.toml || fail "a link to a file of its own"
[ -L linked/f-2.png ] && cmp -s linked/elsewhere/two.png frames/f-002.png || fail "the link to a file of its own"

# --from and --to: part of the loop, each frame keeping its number, the
# same files as the whole run's.
mkdir part
"$RENDER" --frames 'part/f-%03d.png' --from 1 --to 2 moving.toml || fail "--from 1 --to 2"
[ "$(ls part)" = "$(printf 'f-001.png\nf-002.png')" ] || fail "--from 1 --to 2 wrote: $(ls part)"
for f in part/*; do cmp -s "$f" "frames/${f#part/}" || fail "$f differs from the whole run's"; done
"$RENDER" --frames 'part/g-%d.png' --from 3 moving.toml && [ "$(ls part/g-*)" = part/g-3.png ] || fail "--from 3 alone"

# Frames that cannot fit on the disk are refused after the first, saying
# so, where a long run would fail hours later.
mkdir small
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  sed 's/^fps = 4$/fps = 60/' moving.toml >big.toml
  status=0
  "$RENDER" --threads 1 --frames 'small/f-%d.bmp' big.toml 2>err || status=$?
  [ "$status" = 1 ] || fail "frames beyond the disk gave status $status"
  grep -qE "^gradient-render: no room for the other 59 frames: about [0-9]+ MB are needed, and the disk has [0-9]+ MB free$" \
    err || fail "no room: $(cat err)"
  [ "$(ls -A small)" = f-0.bmp ] || fail "beyond the disk, written: $(ls -A small)"
else
  echo "note: cannot mount a tmpfs here; the room check is not tried"
fi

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

# A frame taller than a band of rows (drawn, filtered and deflated a band
# at a time) still holds exactly the still frames.
sed -e 's/^height = 48$/height = 300/' moving.toml >tall.toml
"$RENDER" tall.toml tall.apng && "$RENDER" --frames 'tall-%d.png' tall.toml || fail "the tall animation"
/usr/bin/python3 - tall.apng <<'PY' || fail "the tall animated PNG's frames"
import sys
from PIL import Image, ImageChops
apng = Image.open(sys.argv[1])
for n in range(4):
    apng.seek(n)
    assert ImageChops.difference(apng.convert("RGB"), Image.open("tall-%d.png" % n).convert("RGB")).getbbox() is None, n
PY

# Memory follows the picture: a 6000x6000 loop fits in far less than its
# frames would take whole (one alone is 108 MB); with too little memory,
# status 1 and "out of memory", nothing left behind, OUT as it was.
sed -e 's/^width = 64$/width = 6000/' -e 's/^height = 48$/height = 6000/' -e 's/^duration = 1$/duration = 0.5/' \
  -e 's/^radius = 30$/radius = 3000/' -e '/^animate.radius/d' moving.toml >huge.toml
(
  ulimit -v 100000
  "$RENDER" --threads 2 huge.toml huge.apng
) || fail "a 6000x6000 animated PNG in 100 MB"
echo old >kept.apng
status=0
(
  ulimit -v 30000
  "$RENDER" --threads 1 huge.toml kept.apng 2>err
) || status=$?
[ "$status" = 1 ] && grep -qxF "gradient-render: cannot write kept.apng: out of memory" err ||
  fail "out of memory gave status $status: $(cat err)"
[ "$(cat kept.apng)" = old ] && [ -z "$(ls -A | grep '^\.gradient-')" ] || fail "out of memory left a trace"
# ... and never the number of frames: a 1x1 loop of 240,000 frames peaks
# where one of 4,800 does, give or take what threads and the allocator keep
# (a slot a frame would add 8 MB).
peak() { /usr/bin/time -f %M "$RENDER" "$1" "$2" 2>&1 >/dev/null | tail -1; }
for d in 20 1000; do
  printf 'width = 1\nheight = 1\nduration = %s\nfps = 240\n[[source]]\nshape = "point"\nx = 0\ny = 0\n' $d >loop-$d.toml
  printf 'color = [255, 200, 100]\nradius = 30\nanimate.x = [[0, 0], [1, 54]]\n' >>loop-$d.toml
done
short=$(peak loop-20.toml loop-20.apng) long=$(peak loop-1000.toml loop-1000.apng)
[ "$long" -lt $((short + 4096)) ] || fail "a longer loop took more memory: $short KB, then $long KB"

# Misuse: status 2 and nothing written.
refused() { # MESSAGE ARGS...
  local message=$1 status=0
  shift
  "$RENDER" "$@" 2>err || status=$?
  [ "$status" = 2 ] || fail "$* gave status $status"
  grep -qF -- "$message" err || fail "$*: $(cat err)"
}
refused "--time: expected seconds, 0 or more" --time -1 moving.toml x.png
refused "--frame: expected a frame number from 0 to 2147483647, not \"1.5\"" --frame 1.5 moving.toml x.png
refused "--frame: expected a frame number from 0 to 2147483647" --frame 2147483648 moving.toml x.png
refused "--from 4: the loop has 4 frames; expected a frame from 0 to 3" --frames 'x-%d.png' --from 4 moving.toml
refused "--to 9: the loop has 4 frames" --frames 'x-%d.png' --to 9 moving.toml
refused "--from 3 comes after --to 1" --frames 'x-%d.png' --from 3 --to 1 moving.toml
refused "--from requires --frames" --from 1 moving.toml x.png
refused "%5000d asks for 5000 digits; expected a width of at most 99" --frames 'x-%5000d.png' moving.toml
refused "excludes" --time 1 --frame 2 moving.toml x.png
refused "a % that is not %d" --frames 'x-%s.png' moving.toml
refused "no %d" --frames 'x.png' moving.toml
refused "more than one %d" --frames 'x-%d-%d.png' moving.toml
refused "expected OUT, or --frames PATTERN, but not both" moving.toml
refused "expected OUT ending in .png or .apng" --animate moving.toml x.bmp
refused "holds every frame" --frame 2 moving.toml x.apng
refused "\"animate\" needs the scene's \"duration\"" <(sed '/^duration/d' moving.toml) x.png
[ ! -e x.png ] && [ ! -e x.apng ] && [ ! -e x.bmp ] && [ -z "$(ls x-* 2>/dev/null)" ] || fail "a refused run wrote a file"
# Any frame number is a moment of the loop, past its end too, and leading
# zeros are only zeros: frame 00 is frame 0, frame 2147483647 is frame 3.
"$RENDER" --frame 00 moving.toml zero.png && cmp -s zero.png frames/f-000.png || fail "--frame 00"
"$RENDER" --frame 2147483647 moving.toml late.png && cmp -s late.png frames/f-003.png || fail "--frame 2147483647"
echo "PASS"
