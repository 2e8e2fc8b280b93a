// Drives the update wizard from outside, as a user's input reaches it: finds
// the window by class and caption and posts clicks, closes and answers.
//   wizard_driver find                 prints the window's screen rectangle
//   wizard_driver click X Y            a left click at the client point
//   wizard_driver close                WM_CLOSE
//   wizard_driver sysclose             WM_SYSCOMMAND SC_CLOSE
//   wizard_driver answer confirm|cancel  clicks a button of the exit question
//   wizard_driver question             exit code 0 when the question is up within 3 s
//   wizard_driver gone SECONDS         waits until the window is gone
// Exit code 0 on success, 1 when the window (or question) is not there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND Wizard() { return FindWindowA("Ex_DirectUI", "Tavenor升级程序"); }

// The exit question: a framework window owned by the wizard.
HWND Question(HWND wizard) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "Ex_DirectUI", nullptr); w;
       w = FindWindowExA(nullptr, w, "Ex_DirectUI", nullptr)) {
    if (w != wizard && GetWindow(w, GW_OWNER) == wizard && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

// The box's buttons stand from the right edge, 75 pixels apart, 35 above
// the bottom: "取消" first, then "确认".
POINT QuestionButton(HWND box, int index) {
  RECT r;
  GetClientRect(box, &r);
  return POINT{r.right - 75 * index - 10 + 30, r.bottom - 35 + 10};
}

int Click(HWND window, int x, int y) {
  POINT screen = {x, y};
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  const LPARAM at = MAKELPARAM(x, y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* command = argv[1];
  HWND wizard = Wizard();
  if (std::strcmp(command, "gone") == 0) {
    const DWORD limit = static_cast<DWORD>(argc > 2 ? std::atoi(argv[2]) : 10) * 1000;
    const DWORD started = GetTickCount();
    while (Wizard()) {
      if (GetTickCount() - started > limit) return 1;
      Sleep(50);
    }
    return 0;
  }
  if (!wizard) return 1;
  if (std::strcmp(command, "find") == 0) {
    RECT r;
    GetWindowRect(wizard, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (std::strcmp(command, "click") == 0 && argc == 4) {
    return Click(wizard, std::atoi(argv[2]), std::atoi(argv[3]));
  }
  if (std::strcmp(command, "close") == 0) return PostMessageW(wizard, WM_CLOSE, 0, 0) ? 0 : 1;
  if (std::strcmp(command, "sysclose") == 0) {
    return PostMessageW(wizard, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
  }
  if (std::strcmp(command, "question") == 0) {
    for (int i = 0; i < 60; ++i) {
      if (Question(wizard)) return 0;
      Sleep(50);
    }
    return 1;
  }
  if (std::strcmp(command, "answer") == 0 && argc == 3) {
    for (int i = 0; i < 100; ++i) {
      if (HWND box = Question(wizard)) {
        // Past the box's show animation, which ignores input.
        Sleep(600);
        const POINT p = QuestionButton(box, std::strcmp(argv[2], "confirm") == 0 ? 2 : 1);
        return Click(box, p.x, p.y);
      }
      Sleep(50);
    }
    return 1;
  }
  return 2;
}
