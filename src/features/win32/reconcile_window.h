// Edit > Reconcile: the window in two steps, the statement (its date and ending balance, the
// opening balance, the last statement and what changed since it, Undo Last Reconcile) and the
// list of unreconciled transactions to tick, with the cleared balance and the difference live.
// The arithmetic and the saves are features/reconcile.h; this is only the window.
#pragma once

#include <windows.h>

#include "features/reconcile.h"
#include "values/dates.h"

namespace tallyfold::win32 {

inline constexpr int CmdReconcile = 1420;  // Edit > "R&econcile...\tCtrl+R"

// Control ids of the window.
inline constexpr int IdReconcileDate = 3101;
inline constexpr int IdReconcileBalance = 3102;
inline constexpr int IdReconcileOpening = 3103;
inline constexpr int IdReconcileLastStatement = 3104;
inline constexpr int IdReconcileMismatch = 3105;
inline constexpr int IdReconcileChanged = 3106;
inline constexpr int IdReconcileUndoLast = 3107;
inline constexpr int IdReconcileNext = 3108;
inline constexpr int IdReconcileList = 3110;
inline constexpr int IdReconcileShowLater = 3111;
inline constexpr int IdReconcileTickedCounts = 3112;
inline constexpr int IdReconcileCleared = 3113;
inline constexpr int IdReconcileEnding = 3114;
inline constexpr int IdReconcileDifference = 3115;
inline constexpr int IdReconcileBack = 3116;
inline constexpr int IdReconcileFinish = 3117;
inline constexpr int IdReconcileFinishLater = 3118;
inline constexpr int IdReconcileDateLabel = 3120;
inline constexpr int IdReconcileBalanceLabel = 3121;
inline constexpr int IdReconcileOpeningLabel = 3122;
inline constexpr int IdReconcileClearedLabel = 3123;
inline constexpr int IdReconcileEndingLabel = 3124;
inline constexpr int IdReconcileDifferenceLabel = 3125;

struct ReconcileWindowPorts {
  AccountState& account;
  DataFile& dataFile;
  Alerts& alerts;
  DateConverter& dates;
  HFONT dialogFont = nullptr;
  HFONT listFont = nullptr;
};

enum class ReconcileWindowResult { Unchanged, Changed, ChangedOutside };

// Runs the window over the open account (the caller has checked there is one).
ReconcileWindowResult RunReconcileWindow(HWND owner, ReconcileWindowPorts& ports);

}  // namespace tallyfold::win32
