// What the fuzz targets share: a message box that says nothing and answers OK.
#pragma once

#include "ports/alerts.h"

namespace tallyfold::fuzzing {

class SilentAlerts final : public Alerts {
 public:
  AlertResult Show(const Alert&) override { return AlertResult::Ok; }
  void Beep() override {}
};

}  // namespace tallyfold::fuzzing
