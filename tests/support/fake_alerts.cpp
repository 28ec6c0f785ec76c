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
  if (alert.buttons == AlertButtons::YesNo || alert.buttons == AlertButtons::YesNoCancel) {
    return AlertResult::Yes;
  }
  return alert.buttons == AlertButtons::RetryCancel ? AlertResult::Retry : AlertResult::Ok;
}

std::string FakeAlerts::OnlyText() const {
  EXPECT_EQ(shown.size(), 1u);
  return shown.empty() ? std::string() : shown.front().text;
}

std::string FakeAlerts::OnlyCaption() const {
  EXPECT_EQ(shown.size(), 1u);
  return shown.empty() ? std::string() : shown.front().caption;
}

}  // namespace tallyfold::testing
