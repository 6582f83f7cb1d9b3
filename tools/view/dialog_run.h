/*
 * The viewer's boxes run as the library's do_dialog and popup_dialog run
 * them, except that SIGINT, SIGTERM and SIGHUP end a box at once, as they
 * end the viewer: a box open never holds a signal back.
 */
#ifndef VIEW_DIALOG_RUN_H
#define VIEW_DIALOG_RUN_H

#include <allegro.h>

/* From now on SIGINT, SIGTERM and SIGHUP are noted, for the main loop and
 * any box to end on. */
void quit_on_signals(void);

/* Whether one of them has arrived. */
bool quit_signalled(void);

/* Runs dialog with the object focus focused until an object closes it;
 * with popup, the screen beneath it is put back after. Returns the
 * closing object, or -1 when a quit signal ended it. */
int run_dialog(DIALOG *dialog, int focus, bool popup = false);

#endif
