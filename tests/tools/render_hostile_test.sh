#!/usr/bin/env bash
# gradient-render against hostile conditions: full disks and size limits,
# signals mid-write, unreadable standard input, outputs that are links,
# FIFOs, protected files or the scene itself, long and odd names, endless
# input, and small scenes built to cost a lot of memory. Nothing may be
# lost, left behind or blown up.
set -euo pipefail
work=$(mktemp -d)
cleanup() {
  mountpoint -q "$work/small" 2>/dev/null && umount "$work/small"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
sunset=$EXAMPLES/sunset.toml
cd "$work"

# run STATUS MESSAGE ARGS...: gradient-render ARGS exits with STATUS and
# its first line of standard error is MESSAGE.
run() {
  local want=$1 message=$2 status=0
  shift 2
  "$RENDER" "$@" 2>err.txt || status=$?
  [ "$status" = "$want" ] || fail "'$*': status $status, expected $want ($(cat err.txt))"
  [ "$(head -n 1 err.txt)" = "$message" ] || fail "'$*': said '$(head -n 1 err.txt)', expected '$message'"
}
no_temporaries() { ! compgen -G "$1/.gradient-*" >/dev/null || fail "a temporary was left in $1: $(ls -A "$1")"; }

# ---- A full disk or a file size limit: status 1 with the system's reason,
# the old picture untouched, no temporary. On a small tmpfs where mounting
# is allowed; the size limit everywhere.
mkdir small
if mount -t tmpfs -o size=8k tmpfs small 2>/dev/null; then
  "$RENDER" --size 8x8 "$sunset" small/out.png
  cp small/out.png before.png
  head -c 4096 /dev/zero >small/filler
  for format in png bmp tga pcx; do
    [ "$format" = png ] && target=small/out.png || target=small/out.$format
    run 1 "gradient-render: cannot write $target: No space left on device" --size 64x64 "$EXAMPLES/waves.toml" "$target"
  done
  cmp -s small/out.png before.png || fail "a full disk changed the old picture"
  no_temporaries small
  [ "$(ls -A small | sort | tr '\n' ' ')" = "filler out.png " ] || fail "left: $(ls -A small)"
else
  echo "note: cannot mount a tmpfs here; the full disk is left to the size limit below"
fi
"$RENDER" "$sunset" limited.bmp
cp limited.bmp before.bmp
(
  ulimit -f 100 # 100 KiB: a 640x480 BMP is 900 KiB
  run 1 "gradient-render: cannot write limited.bmp: File too large" "$EXAMPLES/waves.toml" limited.bmp
)
cmp -s limited.bmp before.bmp || fail "a size limit changed the old picture"
no_temporaries .
# Midway: a 4096x1024 BMP is two bands of 6 MiB; the limit falls in the
# second, after the first was written.
(
  ulimit -f 8192
  run 1 "gradient-render: cannot write limited.bmp: File too large" --size 4096x1024 "$EXAMPLES/waves.toml" limited.bmp
)
cmp -s limited.bmp before.bmp || fail "a size limit midway changed the old picture"
no_temporaries .

# ---- Standard input that cannot be read is an error, not an empty scene.
run 2 "<stdin>: cannot read: Is a directory" - stdin.png </
run 2 "<stdin>: cannot read: Bad file descriptor" - stdin.png <&-
run 2 "<stdin>: cannot read: Bad file descriptor" - stdin.png 0>>write-only
[ ! -e stdin.png ] || fail "a picture was written from unreadable input"

# ---- A scene has a size limit, checked while it is read.
(
  ulimit -v 1000000 # 1 GB of address space: the limit must come first
  run 2 "<stdin>: larger than 64 MiB; expected a scene of at most 67108864 bytes" - endless.png </dev/zero
)
[ ! -e endless.png ] || fail "a picture was written from endless input"

# ---- Keys so deeply dotted that the parser would overflow its stack.
python3 -c "open('deep.toml','w').write('.'.join(['a']*200000)+'=1\n')"
run 2 "deep.toml:1:1: a dotted key of more than 64 parts; expected a key of at most 3 (as in source.curve.scale)" \
  deep.toml deep.png

# ---- A signal mid-write removes the temporary, then ends the program as
# that signal does. A 8192x8192 BMP takes long enough to catch. Job control
# on, so that a background job does not start with SIGINT ignored.
set -m
echo "old picture" >big.bmp
for signal in INT TERM HUP; do
  "$RENDER" --size 8192x8192 --threads 2 "$sunset" big.bmp 2>/dev/null &
  pid=$!
  for _ in $(seq 400); do compgen -G ".gradient-*" >/dev/null && break; sleep 0.01; done
  compgen -G ".gradient-*" >/dev/null || fail "SIG$signal: no temporary was seen"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status"
  no_temporaries .
  [ "$(cat big.bmp)" = "old picture" ] || fail "SIG$signal changed the old file"
done
# Numbered frames are written several at once: a signal removes every
# temporary under way, whichever thread it lands on.
mkdir frames
"$RENDER" --size 3000x3000 --threads 4 --frames 'frames/f-%03d.bmp' "$EXAMPLES/torch.toml" 2>/dev/null &
pid=$!
for _ in $(seq 400); do [ "$(compgen -G "frames/.gradient-*" | wc -l)" -ge 2 ] && break; sleep 0.01; done
[ "$(compgen -G "frames/.gradient-*" | wc -l)" -ge 2 ] || fail "frames: no two temporaries were seen at once"
kill -s TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 143 ] || fail "frames, SIGTERM: status $status"
no_temporaries frames
set +m

# ---- What OUT may be.
# A protected file keeps its mode.
"$RENDER" "$sunset" private.png
chmod 600 private.png
"$RENDER" "$EXAMPLES/waves.toml" private.png
[ "$(stat -c %a private.png)" = 600 ] || fail "the mode became $(stat -c %a private.png)"
# A symbolic link: the file it leads to is replaced, the link stays.
mkdir elsewhere
echo "old" >elsewhere/target.png
ln -s elsewhere/target.png link.png
"$RENDER" "$sunset" link.png
[ -L link.png ] || fail "the link was replaced"
same_picture elsewhere/target.png "$PICTURES/sunset.png" || fail "the link's target has not the picture"
no_temporaries elsewhere
# A link to a missing file creates it.
ln -s elsewhere/new.png dangling.png
"$RENDER" "$sunset" dangling.png
[ -L dangling.png ] && same_picture elsewhere/new.png "$PICTURES/sunset.png" || fail "a dangling link"
# A hard link: the name written gets the picture, the other keeps the old.
echo "shared" >first.png
ln first.png second.png
"$RENDER" "$sunset" first.png
[ "$(cat second.png)" = shared ] || fail "the other hard link changed"
# A FIFO is never written over nor opened: no hang, status 1.
mkfifo fifo.png
timeout 10 "$RENDER" "$sunset" fifo.png 2>err.txt && fail "wrote to a FIFO" || status=$?
[ "$status" = 1 ] || fail "a FIFO: status $status"
[ "$(cat err.txt)" = "gradient-render: cannot write fifo.png: not a regular file (a FIFO, device or socket is never written over)" ] ||
  fail "a FIFO: $(cat err.txt)"
# The scene itself, by any name, is refused with status 2.
printf 'width = 4\nheight = 4\n' >scene.png
ln -s scene.png scene-link.png
for out in scene.png scene-link.png; do
  run 2 "gradient-render: $out is the scene file itself; expected another file for the picture" scene.png "$out"
  run 2 "gradient-render: $out is the scene file itself; expected another file for the picture" - "$out" <scene.png
done
[ "$(cat scene.png)" = "$(printf 'width = 4\nheight = 4')" ] || fail "the scene was overwritten"

# ---- Names: any name the system allows can be written; names with
# newlines stay on one line in messages.
long=$(printf 'n%.0s' $(seq 251)).png
"$RENDER" "$sunset" "$long" || fail "a 255-byte name"
same_picture "$long" "$PICTURES/sunset.png" || fail "the 255-byte name has not the picture"
run 1 "gradient-render: cannot write no\\x0afolder/x.png: No such file or directory" "$sunset" $'no\nfolder/x.png'
printf 'width = 0\n' >$'two\nlines.toml'
run 2 'two\x0alines.toml:1:9: "width" is 0; expected an integer from 1 to 65535' $'two\nlines.toml' out.png

# ---- Messages of the command line.
run 2 'gradient-render: --threads: expected a whole number from 1 to 256, not "1.5"' --threads 1.5 "$sunset" out.png
"$RENDER" --size 000005x0005 "$sunset" zeros.png || fail "leading zeros in --size"
[ "$(/usr/bin/identify -format %wx%h zeros.png)" = 5x5 ] || fail "--size 000005x0005"

# ---- Small scenes built to cost memory: factor caches within a budget,
# whatever the number of sources and threads. Peak memory from the kernel.
python3 - <<'PY'
def points(name, count, distinct):
    with open(name, "w") as f:
        for i in range(count):
            falloff = 2.0 + (i / 1024 if distinct else 0)
            f.write(f'[[source]]\nshape = "point"\nx = {i * 7 % 640}\ny = {i * 13 % 480}\n'
                    f'radius = 1022\nfalloff = {falloff!r}\ncolor = [1, 1, 1]\n\n')
points("alike.toml", 1000, False)
points("distinct.toml", 200, True)
points("ten.toml", 10, False)
PY
peak_kb() { /usr/bin/time -f %M "$RENDER" "$@" 2>&1 >/dev/null | tail -n 1; }
for args in "alike.toml a.png" "distinct.toml d.png" "--threads 256 ten.toml t.png"; do
  # shellcheck disable=SC2086
  kb=$(peak_kb $args)
  echo "peak memory of '$args': $kb KB"
  [ "$kb" -lt 160000 ] || fail "'$args' took $kb KB"
done
echo "PASS"
