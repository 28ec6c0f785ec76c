// The Alerts port: every message box the program shows goes through here, so the core never
// needs a window system and tests can see exactly what the user would have been told.
#pragma once

#include <string>

namespace tallyfold {

// Who owns a message box: the main window, a dialog (an opaque handle the Win32 layer gave the core),
// or nobody.
struct AlertOwner {
  enum class Kind { None, MainWindow, Window };
  Kind kind = Kind::MainWindow;
  void* window = nullptr;

  static AlertOwner MainWindow() { return {Kind::MainWindow, nullptr}; }
  static AlertOwner NoOwner() { return {Kind::None, nullptr}; }
  static AlertOwner Window(void* handle) { return {Kind::Window, handle}; }
};

enum class AlertButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class AlertIcon { None, Information, Warning, Error, Question };

// The pressed button, with the values the system message box returns.
enum class AlertResult { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct Alert {
  std::string text;
  std::string caption;
  AlertButtons buttons = AlertButtons::Ok;
  AlertIcon icon = AlertIcon::Information;
  AlertOwner owner = AlertOwner::MainWindow();
  // The button Enter presses, counted from 1 in the order shown (Yes No: 2 is No). A box that
  // asks before something is lost for good defaults to the button that keeps it.
  int defaultButton = 1;
};

class Alerts {
 public:
  virtual ~Alerts() = default;
  virtual AlertResult Show(const Alert& alert) = 0;
  virtual void Beep() = 0;

  // The common case: an information box with an OK button.
  AlertResult Inform(std::string text, std::string caption,
                     AlertOwner owner = AlertOwner::MainWindow()) {
    return Show({std::move(text), std::move(caption), AlertButtons::Ok, AlertIcon::Information,
                 owner});
  }
};

}  // namespace tallyfold
