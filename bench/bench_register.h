// The register controller over a grid with no screen, as the register and undo benchmarks
// drive it: the parts RegisterController works with, and a key sent as the grid's edit procedure
// sends it.
#pragma once

#include <cstdint>

#include "bench_data.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "register/grid_event.h"
#include "register/register_controller.h"
#include "store/data_file.h"
#include "values/dates.h"

namespace tallyfold::bench {

struct BenchRegister {
  // A key in the focused field; returns what HandleEvent returns.
  int Key(std::int32_t keyCode) {
    GridEvent event;
    event.type = KeyEvent;
    event.keyCode = keyCode;
    event.fieldIndex = grid.FocusedIndex();
    return reg.HandleEvent(event);
  }

  TextOnlyGrid grid;
  SilentAlerts alerts;
  DateConverter dates{platform::SystemClock(), alerts};
  AccountState account;
  DataFile file{platform::SystemFileSystem(), alerts};
  RegisterController reg{grid, alerts, dates, account, file, RegisterHooks{}};
};

}  // namespace tallyfold::bench
