#!/usr/bin/env bash
# The installed library: `cmake --install` into a temporary prefix, then
# programs that live outside the tree, one in C++ and one in C99, are
# built against the installed files (and so is every example of
# examples/api/), once with pkg-config and once with
# find_package, and run: their pictures must equal the reference pictures.
# The library exports plain C names alone; private headers stay
# uninstalled.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_picture() { [ "$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
prefix=$work/prefix

cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
for file in include/gradient/gradient.h include/gradient/scene.h include/gradient/scene_edit.h include/gradient/scene_animation.h\
            lib/libgradient.a lib/libgradient.so \
            lib/pkgconfig/gradient.pc lib/cmake/gradient/gradientConfig.cmake bin/gradient-demo bin/gradient-render bin/gradient-view \
            bin/gradient-snapshot; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ "$(ls "$prefix/include/gradient")" = "$(printf 'gradient.h\nscene.h\nscene_animation.h\nscene_edit.h')" ] ||
  fail "other headers installed: $(ls "$prefix/include/gradient")"
soname=$(objdump -p "$prefix/lib/libgradient.so" | awk '/SONAME/ {print $2}')
[ "$soname" = libgradient.so.2 ] || fail "soname '$soname'"
[ -e "$prefix/lib/$soname" ] || fail "$soname is not installed"
# Every exported function a C name: none mangled, none of the C++ library's.
mangled=$(nm -D --defined-only "$prefix/lib/libgradient.so" | awk '{print $3}' | grep -v -E '^(curve|gradient|scene_load|scene_edit|scene_animation)_?' || true)
[ -z "$mangled" ] || fail "exported beyond the C interface: $mangled"

check_consumer() { # NAME BINARY: the C++ program
  mkdir "$work/$1"
  LD_LIBRARY_PATH=$prefix/lib "$2" "$EXAMPLES/sunset.toml" "$work/$1" || fail "$1: the consumer failed"
  same_picture "$work/$1/example-1.bmp" "$PICTURES/example-1.png" || fail "$1: example 1 differs"
  same_picture "$work/$1/scene.bmp" "$PICTURES/sunset.png" || fail "$1: the loaded scene differs"
}
check_c_consumer() { # NAME BINARY: the C program
  mkdir "$work/$1"
  LD_LIBRARY_PATH=$prefix/lib "$2" "$EXAMPLES/sunset.toml" "$work/$1" || fail "$1: the C consumer failed"
  same_picture "$work/$1/example-1.ppm" "$PICTURES/example-1.png" || fail "$1: example 1 differs"
  same_picture "$work/$1/scene.ppm" "$PICTURES/sunset.png" || fail "$1: the loaded scene differs"
  cmp -s "$work/$1/same.toml" "$EXAMPLES/sunset.toml" || fail "$1: the document's text changed"
}

# pkg-config
PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --exists gradient || fail "pkg-config does not know gradient"
# shellcheck disable=SC2046
g++ -std=c++17 "$CONSUMER/consumer.cpp" -o "$work/consumer-pkg-config" \
  $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs gradient)
check_consumer pkg-config "$work/consumer-pkg-config"
# shellcheck disable=SC2046
gcc -std=c99 -Wall -Wextra -pedantic -Werror "$CONSUMER/consumer.c" -o "$work/consumer-c-pkg-config" \
  $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs gradient)
check_c_consumer c-pkg-config "$work/consumer-c-pkg-config"

# The library's own examples build against the installed tree alone, as a
# user who copies one would build it (SDL's where SDL2 is installed).
for example in "$SOURCE_DIR"/examples/api/*.c; do
  name=$(basename "$example")
  extra=""
  case $name in
    sdl_window.c) pkg-config --exists sdl2 || continue; extra=$(pkg-config --cflags --libs sdl2) ;;
  esac
  # shellcheck disable=SC2046,SC2086
  gcc -std=c99 -Wall -Wextra -pedantic -Werror "$example" -o "$work/example-$name" \
    $(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --cflags --libs gradient) $extra -lm ||
    fail "examples/api/$name does not build against the installed library"
done

# find_package
cmake -S "$CONSUMER" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check_consumer find-package "$work/cmake-build/consumer"
check_c_consumer c-find-package "$work/cmake-build/consumer_c"
echo "PASS"
