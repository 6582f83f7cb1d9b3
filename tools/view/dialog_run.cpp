/*
 * The dialog loop: init_dialog, update_dialog until it closes or a quit
 * signal comes, shutdown_dialog. The system draws the pointer (the viewer
 * shows the system's), so the loop never draws it.
 */
#include "dialog_run.h"

#include <signal.h>

#include <cstring>
#include <initializer_list>

static volatile sig_atomic_t signal_received = 0;

static void on_signal(int) { signal_received = 1; }

void quit_on_signals(void) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool quit_signalled(void) { return signal_received != 0; }

int run_dialog(DIALOG *dialog, int focus, bool popup) {
  BITMAP *gui = gui_get_screen();
  BITMAP *under = popup ? create_bitmap(dialog->w, dialog->h) : nullptr;
  if (under) {
    scare_mouse_area(dialog->x, dialog->y, dialog->w, dialog->h);
    blit(gui, under, dialog->x, dialog->y, 0, 0, dialog->w, dialog->h);
    unscare_mouse();
  }
  DIALOG_PLAYER *player = init_dialog(dialog, focus);
  /* A pause a turn, which the library's own loop leaves out, keeps an
   * open box from taking a whole core. */
  while (!quit_signalled() && update_dialog(player)) rest(1);
  const int chosen = shutdown_dialog(player);
  if (under) {
    scare_mouse_area(dialog->x, dialog->y, dialog->w, dialog->h);
    blit(under, gui, 0, 0, dialog->x, dialog->y, dialog->w, dialog->h);
    unscare_mouse();
    destroy_bitmap(under);
  }
  return quit_signalled() ? -1 : chosen;
}
