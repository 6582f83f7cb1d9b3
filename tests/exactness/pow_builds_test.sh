#!/usr/bin/env bash
# glibc picks one of two builds of pow by processor (with and without FMA),
# and they differ in the last bit now and then; the engine has a power
# function of its own, so that no library's decides a pixel. Every shipped
# scene, scenes whose picture the last bit of a power decides, a scene of
# big lights and random scenes must give the same file with either build.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
without_fma=glibc.cpu.hwcaps=-FMA,-AVX2

# The comparison means something only if the tunable really swaps pow.
if [ "$("$POW_PROBE")" = "$(GLIBC_TUNABLES=$without_fma "$POW_PROBE")" ]; then
  grep -qw fma /proc/cpuinfo && fail "pow gave the same results with its FMA build turned off: the tunable did nothing"
  echo "this processor has no FMA, so glibc has one build of pow here: nothing to compare"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
both_ways() { # NAME RENDER-ARGUMENTS...
  local name=$1
  shift
  "$RENDER" "$@" "$work/$name.fma.bmp"
  GLIBC_TUNABLES=$without_fma "$RENDER" "$@" "$work/$name.plain.bmp"
  cmp -s "$work/$name.fma.bmp" "$work/$name.plain.bmp" ||
    fail "$name: the two builds of pow give different pictures; keep this scene as a regression:"$'\n'"$(cat "${@: -1}")"
  rm "$work/$name".*.bmp
}

for scene in "$EXAMPLES"/*.toml; do both_ways "$(basename "$scene" .toml)" "$scene"; done
both_ways big_lights "$BIG_LIGHTS"
# Every frame of the scenes that move.
for scene in $(grep -l '^duration' "$EXAMPLES"/*.toml); do
  name=$(basename "$scene" .toml)
  "$RENDER" --frames "$work/$name-fma-%04d.bmp" "$scene"
  GLIBC_TUNABLES=$without_fma "$RENDER" --frames "$work/$name-plain-%04d.bmp" "$scene"
  for frame in "$work/$name"-fma-*.bmp; do
    cmp -s "$frame" "${frame/-fma-/-plain-}" || fail "$name: frame ${frame##*-} differs between the builds of pow"
  done
  rm "$work/$name"-*.bmp
done
# Scenes the last bit of a power decides: found by a search (random
# scenes never meet one), and one where glibc's two builds once differed.
mkdir "$work/straddle"
"$STRADDLE_SCENES" "$work/straddle" 200 1217 >/dev/null
for scene in "$STRADDLE_FIXED"/*.toml "$work"/straddle/*.toml; do both_ways "$(basename "$scene" .toml)" "$scene"; done
mkdir "$work/random"
"$RANDOM_SCENES" "$work/random" "${RANDOM_SCENE_COUNT:-300}" 1217
for scene in "$work"/random/*.toml; do both_ways "$(basename "$scene" .toml)" "$scene"; done
