# Cross-building for 64-bit ARM with Debian's cross compiler, run under
# qemu-aarch64 (scripts/cross-test arm64 makes all of this ready).
#
# Allegro's run-time library for arm64 installs beside the native one, but
# its -dev package cannot (it is not multi-arch), so its headers and
# pkg-config files come from a private root: GRADIENT_CROSS_ROOT, the
# package unpacked with dpkg-deb -x and its .pc files pointed at that root.
# Every other library is Debian's own arm64 build in the multiarch folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

set(GRADIENT_CROSS_ROOT "" CACHE PATH "Allegro's arm64 -dev package, unpacked")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GRADIENT_CROSS_ROOT)
if(NOT GRADIENT_CROSS_ROOT)
  message(FATAL_ERROR "GRADIENT_CROSS_ROOT is not set: use scripts/cross-test arm64")
endif()
set(ENV{PKG_CONFIG_LIBDIR}
    "${GRADIENT_CROSS_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
