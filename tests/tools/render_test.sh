#!/usr/bin/env bash
# gradient-render: every shipped scene gives its reference picture, in every
# format; broken scenes and unusable arguments are reported with status 2,
# unwritable files with status 1, and no failure leaves a file behind or
# touches one that was there.
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
cd "$work"

# Every shipped scene renders to its picture in docs/.
for scene in "$EXAMPLES"/*.toml; do
  name=$(basename "$scene" .toml)
  [ -f "$PICTURES/$name.png" ] || fail "$name has no reference picture"
  "$RENDER" "$scene" "$name.png" || fail "$name: status $?"
  same_picture "$name.png" "$PICTURES/$name.png" || fail "$name differs from its reference picture"
done

# The same scene through gradient-render and through a program calling the
# engine directly gives identical files.
"$SNAPSHOT" 1 direct.png
cmp -s example-1.png direct.png || fail "example 1 differs from the snapshot tool's file"

# Standard input, --size, and every format with the same pixels.
"$RENDER" - stdin.png <"$EXAMPLES/example-3.toml" || fail "reading standard input"
same_picture stdin.png "$PICTURES/example-3.png" || fail "standard input gave another picture"
"$RENDER" --size 320x200 "$EXAMPLES/example-1.toml" small.png || fail "--size"
[ "$(/usr/bin/identify -format %wx%h small.png)" = 320x200 ] || fail "--size gave $(/usr/bin/identify -format %wx%h small.png)"
for format in bmp tga pcx BMP; do
  "$RENDER" "$EXAMPLES/example-1.toml" "picture.$format" || fail "$format: status $?"
  # A TGA is stored bottom row first, as its header says.
  /usr/bin/convert "picture.$format" -auto-orient "read-back.png"
  same_picture read-back.png "$PICTURES/example-1.png" || fail "$format has other pixels"
done

# The PNG is standard: libvips and a plain zlib decoder (Python's, with
# the filters undone by hand) read the same pixels as the BMP holds, on a
# picture of many strips.
"$RENDER" --size 1500x1300 "$EXAMPLES/waves.toml" strips.png
"$RENDER" --size 1500x1300 "$EXAMPLES/waves.toml" strips.bmp
vips copy strips.png strips-vips.v && vips copy strips.bmp strips-bmp.v || fail "vips cannot read them"
vips subtract strips-vips.v strips-bmp.v difference.v && vips abs difference.v distance.v
[ "$(vips max distance.v)" = 0.000000 ] || fail "vips reads other pixels: they differ by up to $(vips max distance.v)"
python3 - strips.png strips.bmp <<'PY' || fail "a plain zlib decoder reads other pixels"
import struct, sys, zlib
png, bmp = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
at, chunks = 8, {}
while at < len(png):
    size, kind = struct.unpack('>I4s', png[at:at + 8])
    chunks.setdefault(kind, []).append(png[at + 8:at + 8 + size])
    at += 12 + size
w, h = struct.unpack('>II', chunks[b'IHDR'][0][:8])
data = zlib.decompress(b''.join(chunks[b'IDAT']))
assert len(data) == h * (3 * w + 1), 'wrong length'
rows, above = [], bytes(3 * w)
for y in range(h):
    kind, row = data[y * (3 * w + 1)], bytearray(data[y * (3 * w + 1) + 1:(y + 1) * (3 * w + 1)])
    assert kind == 2, 'filter %d' % kind  # Up: each byte plus the one above
    for i in range(3 * w):
        row[i] = (row[i] + above[i]) & 255
    rows.append(bytes(row))
    above = row
stride = (3 * w + 3) & ~3
for y in range(h):
    line = bmp[54 + (h - 1 - y) * stride:54 + (h - 1 - y) * stride + 3 * w]
    assert rows[y][0::3] == line[2::3] and rows[y][1::3] == line[1::3] and rows[y][2::3] == line[0::3], 'row %d' % y
PY

# An existing picture that a failure must leave exactly as it was.
echo "old contents" >keep.png
: >out.txt
: >err.txt
expect_failure() { # STATUS MESSAGE-PREFIX ARGS...
  local want=$1 message=$2 status=0
  shift 2
  cp keep.png before.png
  local files
  files=$(find . | sort)
  "$RENDER" "$@" >out.txt 2>err.txt || status=$?
  [ "$status" = "$want" ] || fail "'$*': status $status, expected $want ($(cat err.txt))"
  [ -z "$message" ] || [[ "$(head -n 1 err.txt)" == "$message"* ]] || fail "'$*': said '$(cat err.txt)', expected '$message'"
  [ ! -s out.txt ] || fail "'$*' wrote to standard output"
  cmp -s keep.png before.png || fail "'$*' changed an existing file"
  [ "$(find . | sort)" = "$files" ] || fail "'$*' left files: $(find . | sort | comm -13 <(echo "$files") -)"
}

# Each broken scene says where and what, as its first line expects.
for scene in "$BROKEN"/*.toml; do
  expected=$(head -n 1 "$scene" | sed 's/^# error: //')
  expect_failure 2 "$scene:$expected" "$scene" keep.png
  expect_failure 2 "<stdin>:$expected" - keep.png <"$scene"
done
expect_failure 2 "missing.toml: cannot read: No such file or directory" missing.toml keep.png

# Unusable arguments: status 2 and a pointer to --help, nothing written.
for args in "" "$EXAMPLES/example-1.toml" "--size 0x10 $EXAMPLES/example-1.toml keep.png" \
            "--size 65536x1 $EXAMPLES/example-1.toml keep.png" "--size 64 $EXAMPLES/example-1.toml keep.png" \
            "--bogus $EXAMPLES/example-1.toml keep.png" "$EXAMPLES/example-1.toml keep.png extra"; do
  # shellcheck disable=SC2086
  expect_failure 2 "gradient-render: " $args
  grep -q -- "--help" err.txt || fail "'$args' did not point to --help"
done
expect_failure 2 "gradient-render: picture.gif: unknown picture format" "$EXAMPLES/example-1.toml" picture.gif

# A size the format cannot hold: status 2 before anything is drawn; the
# largest that fits is written.
expect_failure 2 "gradient-render: cannot write keep.bmp: a 65535x65535 picture is too big for BMP" \
  --size 65535x65535 "$EXAMPLES/example-1.toml" keep.bmp
for format in png bmp tga pcx; do
  "$RENDER" --size 65535x1 "$EXAMPLES/example-1.toml" "wide.$format" || fail "65535x1 $format: status $?"
  rm "wide.$format"
done

# A file that cannot be written: status 1, the reason, nothing left.
mkdir locked
chmod a-w locked
expect_failure 1 "gradient-render: cannot write missing/x.png: No such file or directory" "$EXAMPLES/example-1.toml" missing/x.png
if [ "$(id -u)" != 0 ]; then  # root writes anyway
  expect_failure 1 "gradient-render: cannot write locked/x.png: Permission denied" "$EXAMPLES/example-1.toml" locked/x.png
fi
[ -z "$(ls -A locked)" ] || fail "left $(ls -A locked)"

# A picture over an existing file replaces it whole.
"$RENDER" "$EXAMPLES/example-2.toml" keep.png
same_picture keep.png "$PICTURES/example-2.png" || fail "replacing a file"

# On a terminal a long render says how far it has gone, then wipes the
# line; never on a file, nor with --quiet. At one thread this takes seconds.
slow=(--threads 1 --size 8192x8192 "$BIG_LIGHTS" slow.png)
script -qec "$(printf '%q ' "$RENDER" "${slow[@]}")" /dev/null >tty.txt || fail "on a terminal: status $?"
grep -qa $'\rgradient-render: [0-9]*% of rows, [0-9]*\.[0-9] s\e\[K' tty.txt || fail "no progress line: $(od -c tty.txt | head)"
[ "$(tail -c 4 tty.txt | od -An -c | tr -d ' ')" = '\r033[K' ] || fail "the progress line was not wiped: $(od -c tty.txt | tail -3)"
# A small picture of many costly sources comes in bands too, and says so.
python3 -c "
print('width = 640\nheight = 480')
for i in range(2000):
    print('[[source]]\nshape = \"point\"\nx = %d\ny = %d\nradius = 1000\nfalloff = 2\ncolor = [1, 1, 1]' % (i % 640, i % 480))
" >costly.toml
script -qec "$(printf '%q ' "$RENDER" --threads 1 costly.toml costly.png)" /dev/null >tty.txt || fail "costly: status $?"
grep -qa $'\rgradient-render: [0-9]\\{1,2\\}% of rows' tty.txt || fail "no progress before the end for a small costly picture: $(od -c tty.txt | head)"
script -qec "$(printf '%q ' "$RENDER" --quiet "${slow[@]}")" /dev/null >tty.txt || fail "--quiet: status $?"
[ ! -s tty.txt ] || fail "--quiet still said: $(od -c tty.txt | head)"
"$RENDER" "${slow[@]}" 2>err.txt || fail "to a file: status $?"
[ ! -s err.txt ] || fail "a progress line went to a file: $(od -c err.txt | head)"

# --help says it all; --version names the program.
"$RENDER" --help >help.txt || fail "--help: status $?"
for word in SCENE OUT --size --quiet "standard input" PNG BMP TGA PCX "Exit status"; do
  grep -q -- "$word" help.txt || fail "--help does not mention $word"
done
[[ "$("$RENDER" --version)" == "gradient-render "[0-9]* ]] || fail "--version"
echo "PASS"
