/*
 * A test-only LD_PRELOAD shim over the library calls at the demo's edges.
 *
 *   SHIM_LOG=file       logs each start-up call, its result and whether the
 *                       program or the library itself made it
 *   SHIM_FAIL=what      fails one step: init, keyboard, windowed, fullscreen
 *                       (both: "windowed,fullscreen"), bitmap; "version"
 *                       starts the library as if built for another version
 *   SHIM_HOLD_FILE=file after drawing a text that contains SHIM_HOLD_TEXT
 *                       the program waits while this file exists: held
 *                       after the calculating message, the calculating
 *                       screen stays and the render has not begun; held
 *                       after a hint, the example cycle has not looked at
 *                       the keys yet
 *   SHIM_HOLD_PIXELS=n,m  the render waits at its n-th (m-th...) pixel
 *                       after the calculating message, while the file
 *                       SHIM_HOLD_FILE-pixel-n exists. The pixels are
 *                       counted by a putpixel of the shim's own that the
 *                       32-bit bitmaps get (the library's, counting): the
 *                       renderer then draws through putpixel, not straight
 *                       into memory
 *   SHIM_SCREEN_BLITS=file  appends a line to the file for each blit to the
 *                       screen: how many pictures a program has shown
 *
 * allegro_message is always captured into the log: under X the library
 * would start xmessage and wait for a click.
 */
#include <allegro.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F>
F real(const char *name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool failing(const char *what) {
  const char *fail = getenv("SHIM_FAIL");
  if (!fail) return false;
  size_t n = strlen(what);
  for (const char *p = strstr(fail, what); p; p = strstr(p + 1, what))
    if ((p == fail || p[-1] == ',') && (p[n] == '\0' || p[n] == ',')) return true;
  return false;
}

/* The library registers its own shut-down, which calls some of these too:
 * a call from a shared object (the library, or libc's exit handlers) is
 * not the program's own. */
const char *caller_of(void *address) {
  Dl_info info;
  if (dladdr(address, &info) && info.dli_fname && strstr(info.dli_fname, ".so")) return "library";
  return "program";
}

void log_line(const char *format, ...) {
  const char *path = getenv("SHIM_LOG");
  if (!path) return;
  FILE *log = fopen(path, "a");
  if (!log) return;
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
  fputc('\n', log);
  fclose(log);
}

const char *card_name(int card) {
  switch (card) {
    case GFX_AUTODETECT_WINDOWED:
      return "windowed";
    case GFX_AUTODETECT_FULLSCREEN:
      return "fullscreen";
    case GFX_TEXT:
      return "text";
    default:
      return "other";
  }
}

}  // namespace

extern "C" {

int _install_allegro_version_check(int system_id, int *errno_ptr, int (*atexit_ptr)(void (*)(void)), int version) {
  if (failing("version")) version += 1;
  int result = failing("init") ? -1
                               : real<int (*)(int, int *, int (*)(void (*)(void)), int)>(
                                     "_install_allegro_version_check")(system_id, errno_ptr, atexit_ptr, version);
  log_line("allegro_init %d %s", result, result ? allegro_error : "");
  return result;
}

int install_keyboard(void) {
  int result = failing("keyboard") ? -1 : real<int (*)(void)>("install_keyboard")();
  log_line("install_keyboard %d %s", result, caller_of(__builtin_return_address(0)));
  return result;
}

void remove_keyboard(void) {
  log_line("remove_keyboard %s", caller_of(__builtin_return_address(0)));
  real<void (*)(void)>("remove_keyboard")();
}

int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
  int result =
      failing(card_name(card)) ? -1 : real<int (*)(int, int, int, int, int)>("set_gfx_mode")(card, w, h, v_w, v_h);
  log_line("set_gfx_mode %s %d %d %d %d %d %s", card_name(card), w, h, v_w, v_h, result,
           caller_of(__builtin_return_address(0)));
  return result;
}

static void give_counting_putpixel(BITMAP *bitmap);

BITMAP *create_bitmap_ex(int depth, int w, int h) {
  BITMAP *bitmap = failing("bitmap") ? nullptr : real<BITMAP *(*)(int, int, int)>("create_bitmap_ex")(depth, w, h);
  if (bitmap && depth == 32 && getenv("SHIM_HOLD_PIXELS")) give_counting_putpixel(bitmap);
  log_line("create_bitmap_ex %d %d %d %s %s", depth, w, h, bitmap ? "ok" : "none",
           caller_of(__builtin_return_address(0)));
  return bitmap;
}

static void take_counting_putpixel(BITMAP *bitmap);

void destroy_bitmap(BITMAP *bitmap) {
  log_line("destroy_bitmap %s", caller_of(__builtin_return_address(0)));
  take_counting_putpixel(bitmap);
  real<void (*)(BITMAP *)>("destroy_bitmap")(bitmap);
}

void allegro_exit(void) {
  log_line("allegro_exit %s", caller_of(__builtin_return_address(0)));
  real<void (*)(void)>("allegro_exit")();
}

void allegro_message(const char *format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log_line("allegro_message %s", text);
}

static int pixels_since_calculating = 0;

static bool listed(const char *list, int n) {
  for (const char *p = list; p && *p; p = strchr(p, ',') ? strchr(p, ',') + 1 : nullptr)
    if (atoi(p) == n) return true;
  return false;
}

static GFX_VTABLE *library_vtable = nullptr;
static GFX_VTABLE counting_vtable;

static void counting_putpixel(BITMAP *bitmap, int x, int y, int colour) {
  const char *hold = getenv("SHIM_HOLD_FILE");
  int n = ++pixels_since_calculating;
  if (hold && listed(getenv("SHIM_HOLD_PIXELS"), n)) {
    char path[4096];
    snprintf(path, sizeof path, "%s-pixel-%d", hold, n);
    if (access(path, F_OK) == 0) {
      log_line("held at pixel %d", n);
      while (access(path, F_OK) == 0) usleep(10000);
    }
  }
  library_vtable->putpixel(bitmap, x, y, colour);
}

static void give_counting_putpixel(BITMAP *bitmap) {
  library_vtable = bitmap->vtable;
  counting_vtable = *bitmap->vtable;
  counting_vtable.putpixel = counting_putpixel;
  bitmap->vtable = &counting_vtable;
}

static void take_counting_putpixel(BITMAP *bitmap) {
  if (bitmap && bitmap->vtable == &counting_vtable) bitmap->vtable = library_vtable;
}

void textout_centre_ex(BITMAP *bitmap, const FONT *f, const char *text, int x, int y, int colour, int background) {
  real<void (*)(BITMAP *, const FONT *, const char *, int, int, int, int)>("textout_centre_ex")(bitmap, f, text, x, y,
                                                                                                colour, background);
  if (strstr(text, "caculating")) pixels_since_calculating = 0;
  const char *hold = getenv("SHIM_HOLD_FILE");
  const char *hold_text = getenv("SHIM_HOLD_TEXT");
  if (!hold || !hold_text || !strstr(text, hold_text) || access(hold, F_OK) != 0) return;
  log_line("held after %s", text);
  while (access(hold, F_OK) == 0) usleep(10000);
}
}

extern "C" void blit(BITMAP *source, BITMAP *dest, int source_x, int source_y, int dest_x, int dest_y, int width,
                     int height) {
  real<void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int)>("blit")(source, dest, source_x, source_y, dest_x,
                                                                           dest_y, width, height);
  const char *count = getenv("SHIM_SCREEN_BLITS");
  if (!count || dest != screen) return;
  if (FILE *file = fopen(count, "a")) {
    fputs("blit\n", file);
    fclose(file);
  }
}
