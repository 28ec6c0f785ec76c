// The ports the power-loss tools give the core: message boxes are recorded, never shown (a
// message during a save or a check is a fault), and the calendar stands still.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "ports/alerts.h"

namespace tallyfold::power_loss {

class RecordingAlerts final : public Alerts {
 public:
  AlertResult Show(const Alert& alert) override {
    shown.push_back(alert.caption + ": " + alert.text);
    return AlertResult::Ok;
  }
  void Beep() override {}

  std::vector<std::string> shown;
};

class StillClock final : public platform::Clock {
 public:
  platform::LocalDate Today() const override { return {2024, 6, 28}; }
  std::uint32_t Milliseconds() const override { return 0; }
};

}  // namespace tallyfold::power_loss
