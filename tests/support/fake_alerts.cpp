/*
 * Records each box before choosing its answer, so tests can inspect it afterwards. Scripted
 * answers are used up first, in order and without checking that the box has such a button.
 */
#include "support/fake_alerts.h"

#include <gtest/gtest.h>

namespace tallyfold::testing {

AlertResult FakeAlerts::Show(const Alert& alert) {
  shown.push_back(alert);
  if (!m_answers.empty()) {
    const AlertResult answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  // What Enter presses: the box's default button.
  std::vector<AlertResult> buttons;
  switch (alert.buttons) {
    case AlertButtons::Ok: buttons = {AlertResult::Ok}; break;
    case AlertButtons::OkCancel: buttons = {AlertResult::Ok, AlertResult::Cancel}; break;
    case AlertButtons::YesNo: buttons = {AlertResult::Yes, AlertResult::No}; break;
    case AlertButtons::YesNoCancel:
      buttons = {AlertResult::Yes, AlertResult::No, AlertResult::Cancel};
      break;
    case AlertButtons::RetryCancel: buttons = {AlertResult::Retry, AlertResult::Cancel}; break;
  }
  // Default buttons count from 1: 2 on a Yes/No box gives index 1, No. Zero or a number past the
  // last button falls back to the first.
  const std::size_t pressed = alert.defaultButton >= 1 ? alert.defaultButton - 1u : 0u;
  return buttons[pressed < buttons.size() ? pressed : 0];
}

std::string FakeAlerts::OnlyText() const {
  // EXPECT lets the function go on after a failure, so the empty case still needs its own return
  // value.
  EXPECT_EQ(shown.size(), 1u);
  return shown.empty() ? std::string() : shown.front().text;
}

std::string FakeAlerts::OnlyCaption() const {
  EXPECT_EQ(shown.size(), 1u);
  return shown.empty() ? std::string() : shown.front().caption;
}

}  // namespace tallyfold::testing
