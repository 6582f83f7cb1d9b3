/*
 * A menu on the screen (the right click's, k's choice of keys): the
 * library's pop-up menu.
 */
#ifndef VIEW_POPUP_MENU_H
#define VIEW_POPUP_MENU_H

#include <string>
#include <vector>

/* Shows the items' labels with the menu's top-left at (x, y) of the window, until
 * one is clicked (returns its index) or the menu is left by escape or a
 * click elsewhere (returns -1). Keys and the mouse are the menu's
 * meanwhile. */
int popup_menu(const std::vector<std::string> &labels, int x, int y);

#endif
