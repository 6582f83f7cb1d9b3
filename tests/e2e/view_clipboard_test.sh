#!/usr/bin/env bash
# The clipboard at any size, in a server whose largest request is 1 MiB:
# 5 MB of copied sources are served in parts (the INCR protocol) to a
# program that pastes them, the viewer alive and its unsaved edit kept;
# 5 MB pasted from another program, which gives them in parts, arrive
# whole; text beyond a scene's 64 MiB is refused, saying so; a reader
# that goes away mid-transfer ends nothing; an owner that gives its text
# slowly, part by part, is given up on after 10 s, the keys pressed
# meanwhile answered; and a clipboard manager keeps the text copied after
# the window quits.
XVFB_ARGS="-maxbigreqsize 1"
source "$(dirname "$0")/view_lib.sh"
start_x
alive() { kill -0 "$DEMO_PID" 2>/dev/null || fail "$part: the viewer ended: $(cat "$WORK/view.err")"; }
# start_helper NAME: one of this folder's X helpers, in the background
# ($HELPER its pid), once it says it is ready; its words in $WORK/NAME.out.
start_helper() {
  /usr/bin/python3 "$(dirname "$0")/$1.py" >"$WORK/$1.out" 2>&1 &
  HELPER=$!
  for _ in $(seq 50); do grep -q ready "$WORK/$1.out" && break; sleep 0.1; done
  grep -q ready "$WORK/$1.out" || fail "$part: $1 did not start: $(cat "$WORK/$1.out")"
}

# 64,000 small lights, about 5 MB as the clipboard's text: more than the
# server takes in one request.
scene="$WORK/many.toml"
{
  printf 'width = 640\nheight = 480\n'
  for y in $(seq 0 199); do
    for x in $(seq 0 319); do printf '\n[[source]]\nshape = "point"\nx = %d\ny = %d\ncolor = [9, 9, 9]\nradius = 2\n' \
      $((x * 2)) $((y * 2)); done
  done
} >"$scene"
start_view "$scene"
find_window
sleep 0.5

part="a big copy"
keys ctrl+a Right ctrl+c
# Read once the viewer holds the clipboard: moving and copying so many
# sources takes a while on a loaded machine.
for _ in $(seq 60); do
  timeout 60 xclip -o -selection clipboard >"$WORK/copied.toml" 2>/dev/null && break
  sleep 0.5
done
[ -s "$WORK/copied.toml" ] || fail "$part: xclip could not read it"
alive
[ "$(grep -c '^\[\[source\]\]$' "$WORK/copied.toml")" = 64000 ] || fail "$part: $(wc -c <"$WORK/copied.toml") bytes"
grep -q '^x = 639$' "$WORK/copied.toml" && ! grep -q '^x = 0$' "$WORK/copied.toml" ||
  fail "$part: the copy is not of the moved sources"
# A reader that asks and goes away at once leaves the viewer serving.
timeout -s KILL 0.2 xclip -o -selection clipboard >/dev/null 2>&1 || true
sleep 6
alive
keys ctrl+s
sleep 2
grep -q '^x = 639$' "$scene" && ! grep -q '^x = 0$' "$scene" || fail "$part: the moved sources were not saved"

part="a big paste"
sed -n '/^\[\[source\]\]$/,$p' "$scene" | sed 's/^color = \[9, 9, 9\]$/color = [7, 7, 7]/' >"$WORK/paste.toml"
xclip -selection clipboard <"$WORK/paste.toml"
# Pasted once xclip holds the clipboard, which it takes after reading all.
for _ in $(seq 60); do
  timeout 60 xclip -o -selection clipboard >"$WORK/offered.toml" 2>/dev/null && cmp -s "$WORK/offered.toml" "$WORK/paste.toml" && break
  sleep 0.5
done
cmp -s "$WORK/offered.toml" "$WORK/paste.toml" || fail "$part: xclip did not take the clipboard"
pasting_xclip=$(pgrep -n -x xclip)
keys ctrl+v
# Saved once the paste is in: a few seconds for so many sources.
for _ in $(seq 30); do
  alive
  keys ctrl+s
  sleep 1
  [ "$(grep -c '^\[\[source\]\]$' "$scene")" = 128000 ] && break
done
[ "$(grep -c '^\[\[source\]\]$' "$scene")" = 128000 ] && [ "$(grep -c '^color = \[7, 7, 7\]$' "$scene")" = 64000 ] ||
  fail "$part: $(grep -c '^\[\[source\]\]$' "$scene") sources saved; $(tail -n 3 "$WORK/view.err")"

part="a paste beyond a scene's size"
head -c $((65 << 20)) /dev/zero | tr '\0' '#' | xclip -selection clipboard
# The xclip before lets go once this one holds the clipboard.
for _ in $(seq 120); do kill -0 "$pasting_xclip" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pasting_xclip" 2>/dev/null && fail "$part: xclip did not take the clipboard"
keys ctrl+v
for _ in $(seq 60); do grep -q 'nothing pasted' "$WORK/view.err" && break; sleep 0.5; done
alive
grep -qF "nothing pasted: the clipboard's text is larger than 64 MiB; expected a scene of at most 67108864 bytes" \
  "$WORK/view.err" || fail "$part: $(tail -n 3 "$WORK/view.err")"
pkill -x xclip || true
kill "$DEMO_PID"
wait "$DEMO_PID" 2>/dev/null || true

part="a slow owner, each part in time"
start_helper slow_clipboard_owner
slow=$HELPER
edited=$(scene_copy sunset.toml)
start_view "$edited"
find_window
sleep 0.5
keys Tab Right ctrl+v
# The paste gives up after 10 s in all; the saving and quitting pressed
# meanwhile are answered then.
sleep 1
keys ctrl+s
press ctrl+q
press ctrl+q
expect_exit 0 20
kill "$slow" 2>/dev/null || true
grep -qF "nothing pasted: the clipboard's owner is too slow" "$WORK/view.err" ||
  fail "$part: $(tail -n 3 "$WORK/view.err")"
cmp -s "$edited" "$EXAMPLES/sunset.toml" && fail "$part: the edit made before the paste was not saved"

part="the clipboard outlives the window where a clipboard manager runs"
start_helper clipboard_manager
manager=$HELPER
small=$(scene_copy sunset.toml)
start_view "$small"
find_window
sleep 0.5
keys Tab ctrl+c
press ctrl+q
expect_exit 0
timeout 10 xclip -o -selection clipboard >"$WORK/kept.toml" 2>/dev/null || true
kill "$manager" 2>/dev/null || true
grep -q '^\[\[source\]\]$' "$WORK/kept.toml" && [ "$(grep -c '^shape = ' "$WORK/kept.toml")" = 1 ] ||
  fail "$part: after the window quit the clipboard held: $(head -c 300 "$WORK/kept.toml"); the manager said $(cat "$WORK/clipboard_manager.out")"
grep -q '^saved [0-9]* bytes$' "$WORK/clipboard_manager.out" || fail "$part: the manager said $(cat "$WORK/clipboard_manager.out")"
echo PASS
