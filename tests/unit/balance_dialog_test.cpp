// Balance Checkbook as the user runs it: the question, the statement balance, the result.
#include "features/balance_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_templates.h"
#include "support/fake_alerts.h"
#include "support/fake_dialogs.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::PressButton;
using testing::ScriptedDialogRunner;
using testing::TypeInto;

std::vector<std::string> Texts(const FakeAlerts& alerts) {
  std::vector<std::string> texts;
  for (const Alert& box : alerts.shown) texts.push_back(box.text);
  return texts;
}

// No answer is scripted for the question, so the fake's default reply has to let the flow go on to
// the statement dialog.
TEST(BalanceDialog, AsksWhetherTheMarksAreDoneThenComparesTheStatement) {
  struct Case {
    const char* typed;
    double opening;
    const char* message;
  };
  // The difference is the statement less the account's balance: 1,350.25 - 100.00 gives 1,250.25,
  // and 99.50 - 100.00 gives -0.50 with its sign kept. The first row also shows that a typed comma
  // is accepted.
  const Case cases[] = {
      {"1,234.56", 1234.56, "Your account balanced."},
      {"1,350.25", 100.0, "Your account did not balance.\nThe difference is $  1,250.25."},
      {"99.50", 100.0, "Your account did not balance.\nThe difference is $  -0.50."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakeAlerts alerts;
    ScriptedDialogRunner dialogs;
    dialogs.Next({TypeInto(IdEntryEdit, c.typed), PressButton(IdOk)});
    BalanceCheckbook(alerts, dialogs, c.opening);
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::YesNo);
    EXPECT_EQ(alerts.shown[1].text, c.message);
    EXPECT_EQ(alerts.shown[1].caption, "Balance Checkbook");
    // Read as the dialog opened, before the script typed over it.
    EXPECT_EQ(dialogs.runs[0].textsWhenOpened[IdEntryEdit], "0.00");
  }
}

TEST(BalanceDialog, NoGivesTheHintAndCancelSaysNothing) {
  FakeAlerts alerts;
  ScriptedDialogRunner dialogs;
  alerts.Answer(AlertResult::No);
  BalanceCheckbook(alerts, dialogs, 0);
  EXPECT_EQ(Texts(alerts), (std::vector<std::string>{
                               "Have you typed the letter \"R\" beside each transaction that is "
                               "listed on your bank statement?",
                               "Select HELP for details on balancing your checking account."}));
  // Answering No ends the command before a dialog is opened.
  EXPECT_TRUE(dialogs.runs.empty());

  // A fresh set of alerts starts the count at zero and drops the scripted No, so this run reaches
  // the dialog and cancels there.
  FakeAlerts cancelled;
  dialogs.Next({PressButton(IdCancel)});
  BalanceCheckbook(cancelled, dialogs, 0);
  EXPECT_EQ(cancelled.shown.size(), 1u);  // only the question
}

TEST(BalanceDialog, AnInvalidStatementKeepsTheDialogOpen) {
  // A letter, a minus sign between digits, and one digit more than the seven the format has before
  // the point.
  for (const char* typed : {"12a", "9-9", "10,000,000"}) {
    SCOPED_TRACE(typed);
    FakeAlerts alerts;
    ScriptedDialogRunner dialogs;
    // One script for one dialog: the second entry can be typed because the refused OK left it
    // open.
    dialogs.Next({TypeInto(IdEntryEdit, typed), PressButton(IdOk), TypeInto(IdEntryEdit, "5"),
                  PressButton(IdOk)});
    BalanceCheckbook(alerts, dialogs, 5.0);
    // The question, the error and the result, in that order; 5 against a balance of 5.0 then
    // balances.
    ASSERT_EQ(alerts.shown.size(), 3u);
    EXPECT_EQ(alerts.shown[1].text, "Enter a valid amount in the following\nformat 0,000,000.00.");
    EXPECT_EQ(alerts.shown[1].caption, "Amount Error");
    // The error belongs to a window, not to the application at large.
    EXPECT_EQ(alerts.shown[1].owner.kind, AlertOwner::Kind::Window);
    EXPECT_EQ(alerts.shown[2].text, "Your account balanced.");
  }
}

}  // namespace
}  // namespace tallyfold
