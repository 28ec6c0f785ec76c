// The register controller over a grid with no screen, as the register and undo benchmarks
// drive it: the parts MultiRecords works with, and a key sent as the grid's edit procedure
// sends it.
#pragma once

#include <cstdint>

#include "bench_data.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "register/event_msg.h"
#include "register/multi_records.h"
#include "store/data_file.h"
#include "values/dates.h"

namespace tallyfold::bench {

struct BenchRegister {
  // A key in the focused field; returns what RunWindowMR returns.
  int Key(std::int32_t keyCode) {
    eventMsg event;
    event.type = KEYBD;
    event.keyCode = keyCode;
    event.m_FieldNumber = grid.FocusedIndex();
    return reg.RunWindowMR(event);
  }

  TextOnlyGrid grid;
  SilentAlerts alerts;
  DateConverter dates{platform::SystemClock(), alerts};
  AccountState account;
  DataFile file{platform::SystemFileSystem(), alerts};
  MultiRecords reg{grid, alerts, dates, account, file, RegisterHooks{}};
};

}  // namespace tallyfold::bench
