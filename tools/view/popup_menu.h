/*
 * The right click's menu on the screen: the library's pop-up menu.
 */
#ifndef VIEW_POPUP_MENU_H
#define VIEW_POPUP_MENU_H

#include <vector>

#include "context_menu.h"

/* Shows the items with the menu's top-left at (x, y) of the window, until
 * one is clicked (returns its index) or the menu is left by escape or a
 * click elsewhere (returns -1). Keys and the mouse are the menu's
 * meanwhile. */
int popup_menu(const std::vector<MENU_ITEM> &items, int x, int y);

#endif
