#!/usr/bin/env bash
# gradient-snapshot: writes the reference pictures exactly, refuses unusable
# arguments, and never leaves a partial file under the final name.
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

for n in 1 2 3 4; do
  "$SNAPSHOT" "$n" "$work/example-$n.png" || fail "example $n"
  same_picture "$work/example-$n.png" "$PICTURES/example-$n.png" || fail "example $n differs from its reference"
done
"$SNAPSHOT" --hints 4 "$work/hints.png" || fail "--hints"
same_picture "$work/hints.png" "$work/example-4.png" && fail "--hints drew nothing"
"$SNAPSHOT" --calculating "$work/calculating.png" || fail "--calculating"

# Unusable arguments: a usage message and status 2, no file.
for args in "" "5 $work/x.png" "0 $work/x.png" "1" "--hints" "one $work/x.png" "12 $work/x.png" "1 $work/x.png extra" \
            "--bogus 1 $work/x.png" "--calculating"; do
  status=0
  # shellcheck disable=SC2086
  "$SNAPSHOT" $args >"$work/out" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "'$args' gave status $status"
  grep -q "^Usage: gradient-snapshot" "$work/out" || fail "'$args' gave no usage"
  [ ! -e "$work/x.png" ] || fail "'$args' wrote a file"
done
"$SNAPSHOT" 1.5 "$work/x.png" >"$work/out" 2>&1 && fail "1.5 was taken"
grep -q 'N: expected a whole number from 1 to 4, not "1.5"' "$work/out" || fail "1.5 gave: $(cat "$work/out")"

# A file that cannot be written: a clear message, status 1, nothing left.
mkdir "$work/locked"
chmod a-w "$work/locked"
for out in "$work/missing/x.png" "$work/locked/x.png"; do
  status=0
  "$SNAPSHOT" 1 "$out" 2>"$work/err" || status=$?
  if [ "$(id -u)" = 0 ] && [ "$out" = "$work/locked/x.png" ]; then continue; fi  # root writes anyway
  [ "$status" = 1 ] || fail "$out: status $status"
  grep -q "cannot write $out" "$work/err" || fail "$out: message '$(cat "$work/err")'"
  [ -z "$(ls -A "$(dirname "$out")" 2>/dev/null)" ] || fail "$out: left $(ls "$(dirname "$out")")"
done

# An existing file is replaced whole, never truncated in place.
echo "old" >"$work/keep.png"
"$SNAPSHOT" 2 "$work/keep.png"
same_picture "$work/keep.png" "$PICTURES/example-2.png" || fail "replacing a file"
[ "$(ls "$work" | grep -c "keep.png")" = 1 ] || fail "temporary files left: $(ls "$work")"
[[ "$("$SNAPSHOT" --version)" == "gradient-snapshot "[0-9]* ]] || fail "--version"
echo "PASS"
