// Answers the message boxes and dialogs the code under test opens: a CBT hook sees each one
// as it is activated, records its caption and text, and presses a button.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tallyfold::win32test {

struct SeenBox {
  std::string caption;
  std::string text;  // the message text of a message box (control 0xFFFF)
  int defaultId = 0;     // a dialog's default button (DM_GETDEFID), 0 for none
  bool hasIcon = false;  // a message box shows an icon beside its text
};

class MessageBoxHook {
 public:
  MessageBoxHook();
  ~MessageBoxHook();
  MessageBoxHook(const MessageBoxHook&) = delete;
  MessageBoxHook& operator=(const MessageBoxHook&) = delete;

  // The buttons to press, in order; once used up every box gets IDOK (or IDCANCEL when it has
  // no OK button).
  void Press(int buttonId) { m_presses.push_back(buttonId); }
  // Enter, as a person presses it: the dialog manager picks the button.
  void PressEnter() { m_presses.push_back(EnterKey); }
  // A dialog the test drives itself (a modeless one) is neither answered nor recorded.
  void Ignore(HWND dialog) { m_ignored.insert(dialog); }

  std::vector<SeenBox> seen;
  // Runs on each box or dialog as it activates, before it is recorded and answered.
  std::function<void(HWND)> inspect;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Answer(HWND box);

  static constexpr int EnterKey = -1;

  HHOOK m_hook = nullptr;
  std::deque<int> m_presses;
  std::set<HWND> m_ignored;
};

}  // namespace tallyfold::win32test
