#!/usr/bin/env bash
# The Debian packages: made by scripts/package, checked by lintian (no
# error, no warning), then all four unpacked into one root, where
# gradient-render and the Python module draw a reference picture, every
# manual page renders
# without a groff warning, and programs outside the tree, in C++ and in
# C99, build against the -dev package (pkg-config and find_package) and
# run on libgradient2.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(dpkg-parsechangelog -l "$SOURCE_DIR/debian/changelog" -S Version)

PACKAGE_DIR=$work/debs "$SOURCE_DIR/scripts/package" >/dev/null || fail "scripts/package failed"
arch=$(dpkg --print-architecture)
packages=()
for name in libgradient2 libgradient-dev gradient-tools python3-gradient; do
  deb=$work/debs/${name}_${version}_$arch.deb
  [ -f "$deb" ] || fail "$name was not made: $(ls "$work/debs")"
  packages+=("$deb")
done

echo "lintian:"
lintian --fail-on warning "${packages[@]}" || fail "lintian found errors or warnings"

contains() { # PACKAGE PATH...
  local package=$1
  shift
  dpkg-deb -c "$work/debs/${package}_${version}_$arch.deb" | awk '{print $6}' >"$work/contents"
  for path in "$@"; do grep -qx -- "./$path" "$work/contents" || fail "$package lacks $path"; done
}
contains libgradient2 "usr/lib/$triplet/libgradient.so.2"
contains libgradient-dev usr/include/gradient/gradient.h usr/include/gradient/scene.h usr/include/gradient/scene_edit.h usr/include/gradient/scene_animation.h \
  "usr/lib/$triplet/libgradient.so" \
  "usr/lib/$triplet/libgradient.a" "usr/lib/$triplet/pkgconfig/gradient.pc" \
  "usr/lib/$triplet/cmake/gradient/gradientConfig.cmake" usr/share/man/man3/libgradient.3.gz \
  usr/share/doc/libgradient-dev/engine.md
contains gradient-tools usr/bin/gradient-render usr/bin/gradient-view usr/bin/gradient-snapshot usr/bin/gradient-demo \
  usr/share/man/man1/gradient-render.1.gz usr/share/man/man1/gradient-view.1.gz \
  usr/share/man/man1/gradient-snapshot.1.gz usr/share/man/man1/gradient-demo.1.gz \
  usr/share/man/man5/gradient-scene.5.gz usr/share/doc/gradient-tools/examples/sunset.toml
contains python3-gradient usr/lib/python3/dist-packages/gradient/__init__.py \
  usr/lib/python3/dist-packages/gradient/_gradient.pyi usr/lib/python3/dist-packages/gradient/py.typed
grep -q 'dist-packages/gradient/_gradient\.cpython-.*\.so$' "$work/contents" ||
  fail "python3-gradient lacks its compiled module"
python_depends=$(dpkg-deb -f "$work/debs/python3-gradient_${version}_$arch.deb" Depends)
[[ "$python_depends" == *libgradient2* && "$python_depends" == *python3-numpy* && "$python_depends" == *"python3 ("* ]] ||
  fail "python3-gradient depends on '$python_depends'"
depends=$(dpkg-deb -f "$work/debs/libgradient-dev_${version}_$arch.deb" Depends)
[[ "$depends" == *"libgradient2 (= $version)"* && "$depends" == *liballegro4-dev* ]] ||
  fail "libgradient-dev depends on '$depends'"

root=$work/root
for deb in "${packages[@]}"; do dpkg-deb -x "$deb" "$root"; done

# The programs, from the root.
"$root/usr/bin/gradient-render" "$root/usr/share/doc/gradient-tools/examples/sunset.toml" "$work/sunset.png" ||
  fail "gradient-render from the package"
same_picture "$work/sunset.png" "$PICTURES/sunset.png" || fail "gradient-render from the package drew another picture"
for program in gradient-render gradient-view gradient-snapshot; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version says '$("$root/usr/bin/$program" --version)', not '$program $version'"
done

# The Python module, from the root, on its libgradient2.
PYTHONPATH=$root/usr/lib/python3/dist-packages LD_LIBRARY_PATH=$root/usr/lib/$triplet /usr/bin/python3 -c '
import sys, gradient
gradient.load(sys.argv[1]).image().save(sys.argv[2])' "$root/usr/share/doc/gradient-tools/examples/sunset.toml" \
  "$work/sunset-python.png" || fail "the Python module from the package"
same_picture "$work/sunset-python.png" "$PICTURES/sunset.png" || fail "the Python module from the package drew another picture"

# Every manual page, as man shows it, without a warning from groff.
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  [ "$(MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)" -gt 10 ] || fail "$(basename "$page") is nearly empty"
done

# Programs outside the tree, built against the -dev package and run on
# libgradient2 alone.
check_consumer() { # NAME BINARY [C]
  mkdir "$work/$1"
  readelf -d "$2" | grep -q 'NEEDED.*libgradient\.so\.2' || fail "$1: not linked to libgradient.so.2"
  LD_LIBRARY_PATH=$root/usr/lib/$triplet "$2" "$EXAMPLES/sunset.toml" "$work/$1" || fail "$1: the consumer failed"
  local kind=bmp
  [ "${3:-}" = C ] && kind=ppm
  same_picture "$work/$1/example-1.$kind" "$PICTURES/example-1.png" || fail "$1: example 1 differs"
  same_picture "$work/$1/scene.$kind" "$PICTURES/sunset.png" || fail "$1: the loaded scene differs"
  [ "${3:-}" != C ] || cmp -s "$work/$1/same.toml" "$EXAMPLES/sunset.toml" || fail "$1: the document's text changed"
}
pc_path=$root/usr/lib/$triplet/pkgconfig
# shellcheck disable=SC2046
g++ -std=c++17 "$CONSUMER/consumer.cpp" -o "$work/consumer-pkg-config" \
  $(PKG_CONFIG_PATH=$pc_path pkg-config --cflags --libs gradient)
check_consumer pkg-config "$work/consumer-pkg-config"
# shellcheck disable=SC2046
gcc -std=c99 -Wall -Wextra -pedantic -Werror "$CONSUMER/consumer.c" -o "$work/consumer-c-pkg-config" \
  $(PKG_CONFIG_PATH=$pc_path pkg-config --cflags --libs gradient)
check_consumer c-pkg-config "$work/consumer-c-pkg-config" C
cmake -S "$CONSUMER" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check_consumer find-package "$work/cmake-build/consumer"
check_consumer c-find-package "$work/cmake-build/consumer_c" C
echo "PASS"
