#!/usr/bin/env bash
# The editor in a web browser: builds it (scripts/build-web, which
# installs Emscripten and Chromium when missing), then
# - the pixel check: the WebAssembly build draws the exactness cases (the
#   demo lists, every example scene, a moving one at several frames, big
#   lights from far off, random lists) with each of its row kernels (the
#   plain loops and those for WebAssembly SIMD), and on three threads in
#   the build with threads, and each time they equal the native build's;
# - the page in headless Chromium (page_test.py): each example's canvas at
#   1:1 is gradient-render's picture byte for byte, a frame of a moving
#   scene too; a drag, a key and undo save exactly the bytes the native
#   editor saves; a broken file shows its located message.
#
# Needs NATIVE_CASES (the native exactness_cases) and RENDER; ctest sets them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/build-web" >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/gradient-web.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The shipped scenes, and scenes whose picture the last bit of a power
# decides (found by a search, and one where libraries' pow once differed).
mkdir "$work/straddle"
"$STRADDLE_SCENES" "$work/straddle" 40 1217 >/dev/null
scenes=()
for scene in "$root"/examples/*.toml "$STRADDLE_FIXED"/*.toml "$work"/straddle/*.toml; do scenes+=("$scene"); done
"$NATIVE_CASES" "${scenes[@]}" >"$work/native.txt"
cases=$(wc -l <"$work/native.txt")
[ "$cases" -gt 200 ] || { echo "FAIL: only $cases cases drawn natively"; exit 1; }
grep -q "not-drawn\|refused" "$work/native.txt" && { echo "FAIL: a case was not drawn: $(grep -m1 'not-drawn\|refused' "$work/native.txt")"; exit 1; }
for run in "exactness_cases --unit baseline" "exactness_cases --unit simd128" \
  "exactness_cases-threads --unit simd128 --threads 3"; do
  read -r program options <<<"$run"
  # shellcheck disable=SC2086
  node --no-experimental-fetch "$root/build-web/$program.js" $options "${scenes[@]}" >"$work/web.txt"
  if ! diff "$work/native.txt" "$work/web.txt" >"$work/diff.txt"; then
    echo "FAIL: the WebAssembly build ($run) draws other pixels than the native one:"
    head -n 20 "$work/diff.txt"
    exit 1
  fi
  echo "the pixel check ($run): $cases cases, the same bytes as the native build"
done

/usr/bin/python3 "$root/tests/web/page_test.py" "$root/build-web/page" "$RENDER" "$root/examples"
echo PASS
