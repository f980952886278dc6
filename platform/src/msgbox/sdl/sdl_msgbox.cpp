// Message boxes on a display, through SDL: the buttons of the box's kind (the first is
// the default, Escape gives the last), its icon as SDL's error / warning / information
// flag. When SDL cannot show a box it says so on stderr and answers as a headless box.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "kplatform/msgbox.h"
#include "window/window_backend.h"

namespace kp::video {

int sdl_message_box(const std::string& caption, const std::string& text, int kind) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  switch (kind & 0xF) {
    case BOX_OK_CANCEL:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_OK, "OK"},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_CANCEL, "Cancel"}};
      break;
    case 3:  // yes / no / cancel
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
                 {0, ANSWER_NO, "No"},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_CANCEL, "Cancel"}};
      break;
    case BOX_YES_NO:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"}};
      break;
    default:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_OK, "OK"}};
      break;
  }
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (kind & 0xF0) {
    case BOX_ICON_ERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
    case BOX_ICON_WARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
    case 0: break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
  }
  const SDL_MessageBoxData data{flags, nullptr, caption.c_str(), text.c_str(), int(buttons.size()),
                                buttons.data(), nullptr};
  int answer = -1;
  if (SDL_ShowMessageBox(&data, &answer) != 0) {
    std::fprintf(stderr, "[box] %s: %s (not shown: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
    return buttons.front().buttonid;
  }
  // Closed without a button: as Escape.
  return answer >= 0 ? answer : buttons.back().buttonid;
}

}  // namespace kp::video
