#!/usr/bin/env bash
# A save redraws the window within half a second, without a key press:
# rewritten in place, replaced by a rename, and deleted (the error box over
# the last picture) then made again. The delays are printed.
source "$(dirname "$0")/view_lib.sh"
LIMIT=0.5
start_x
scene=$(scene_copy example-2.toml)
start_view "$scene"
find_window
wait_for_screen "$(rendered two "$scene")" "the scene"

within_limit() { [ "$(echo "$1 <= $LIMIT" | bc)" = 1 ] || fail "$2 took $1 s"; }

three=$(rendered three "$EXAMPLES/example-3.toml")
since=$(now)
cat "$EXAMPLES/example-3.toml" >"$scene"
wait_for_screen_since "$three" "$since"
in_place=$LATENCY
within_limit "$in_place" "a save in place"

four=$(rendered four "$EXAMPLES/example-4.toml")
cp "$EXAMPLES/example-4.toml" "$WORK/saving.tmp"
since=$(now)
mv "$WORK/saving.tmp" "$scene"
wait_for_screen_since "$four" "$since"
renamed=$LATENCY
within_limit "$renamed" "a save by rename"

rm "$scene"
sleep 0.5
screenshot "$WORK/gone.png"
expect_error_box "$WORK/gone.png" "$four"
grep -q "^$scene: cannot read: No such file or directory$" "$WORK/view.err" || fail "said: $(cat "$WORK/view.err")"
one=$(rendered one "$EXAMPLES/example-1.toml")
since=$(now)
cp "$EXAMPLES/example-1.toml" "$scene"
wait_for_screen_since "$one" "$since"
recreated=$LATENCY
within_limit "$recreated" "a re-created file"

press ctrl+q
expect_exit 0
echo "reload latency (save to screenshot showing it, s): in place $in_place, rename $renamed, re-create $recreated"
echo "PASS"
