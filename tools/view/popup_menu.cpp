/*
 * The pop-up menu: the library's do_menu, which reads its own key buffer
 * and the mouse, so the input queue is paused while it runs.
 */
#include "popup_menu.h"

#include <allegro.h>

#include <string>

#include "box_font.h"
#include "input_queue.h"

int popup_menu(const std::vector<std::string> &labels, int x, int y) {
  if (labels.empty()) return -1;
  std::vector<std::string> texts = labels;
  std::vector<MENU> menu;
  for (std::string &text : texts) menu.push_back({&text[0], nullptr, nullptr, 0, nullptr});
  menu.push_back({nullptr, nullptr, nullptr, 0, nullptr});
  input_queue_pause(true);
  clear_keybuf();
  const BOX_FONT box_font;
  const int chosen = do_menu(menu.data(), x, y);
  input_queue_pause(false);
  return chosen >= 0 && chosen < static_cast<int>(labels.size()) ? chosen : -1;
}
