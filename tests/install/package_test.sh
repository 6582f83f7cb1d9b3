#!/usr/bin/env bash
# The Debian package: made by CPack into a temporary folder, its contents
# at their paths, its run-time dependencies worked out from the binaries,
# and its gradient-render working from an unpacked root.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

(cd "$BUILD_DIR" && cpack -G DEB -B "$work" >/dev/null) || fail "cpack failed"
package=$(ls "$work"/*.deb)
[ "$(echo "$package" | wc -l)" = 1 ] || fail "expected one package, got: $package"

dpkg-deb -c "$package" | awk '{print $6}' >"$work/contents"
for path in ./usr/bin/gradient-demo ./usr/bin/gradient-render ./usr/bin/gradient-snapshot ./usr/bin/gradient-view \
            ./usr/include/gradient/gradient.h ./usr/include/gradient/scene.h ./usr/lib/libgradient.a \
            ./usr/lib/libgradient.so ./usr/lib/pkgconfig/gradient.pc ./usr/lib/cmake/gradient/gradientConfig.cmake \
            ./usr/lib/cmake/gradient/gradientTargets.cmake; do
  grep -qx -- "$path" "$work/contents" || fail "$path is not in the package"
done
grep -qx -- './usr/lib/libgradient.so.[0-9]*' "$work/contents" || fail "no versioned library in the package"

depends=$(dpkg-deb -f "$package" Depends)
for dependency in liballegro4.4 libpng16-16 libx11-6 libc6 libstdc++6; do
  [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends '$depends' lacks $dependency"
done

dpkg-deb -x "$package" "$work/root"
"$work/root/usr/bin/gradient-render" "$EXAMPLES/example-2.toml" "$work/example-2.png" || fail "unpacked gradient-render"
same_picture "$work/example-2.png" "$PICTURES/example-2.png" || fail "unpacked gradient-render drew another picture"
echo "Depends: $depends"
echo "PASS"
