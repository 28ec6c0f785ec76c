// A recording Alerts: keeps every message box the code under test showed and answers each
// from a script (OK by default).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "ports/alerts.h"

namespace tallyfold::testing {

class FakeAlerts final : public Alerts {
 public:
  AlertResult Show(const Alert& alert) override;
  void Beep() override { ++beeps; }

  // The answers to give, in order; once used up every box is answered with its default
  // button, as Enter would answer it.
  void Answer(AlertResult result) { m_answers.push_back(result); }

  // The text and caption of the only box shown; fails the test when there was not exactly one.
  std::string OnlyText() const;
  std::string OnlyCaption() const;

  std::vector<Alert> shown;
  int beeps = 0;

 private:
  std::deque<AlertResult> m_answers;
};

class FixedClock final : public platform::Clock {
 public:
  FixedClock(int year, int month, int day) : date{year, month, day} {}
  platform::LocalDate Today() const override { return date; }
  std::uint32_t Milliseconds() const override { return milliseconds; }

  platform::LocalDate date;
  std::uint32_t milliseconds = 0;
};

}  // namespace tallyfold::testing
