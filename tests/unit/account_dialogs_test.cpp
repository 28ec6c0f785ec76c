/*
 * Drives the account and password dialogs without a screen: a scripted runner plays button presses
 * and typing into a fake dialog, a fake alert recorder collects the message boxes, and a fixed
 * clock keeps today's date constant. A typical test queues its steps with Next, calls RunModal,
 * then compares the result id, the value the dialog kept and what the runner stored in runs. A
 * script that ends with the dialog still open finishes as Esc, so IdCancel after an OK press is
 * how a refusal shows. Some tests skip the runner and call OnInitDialog and OnDialogCommand on a
 * bare context, which lets them plant text or a selection directly. Alerts add up across runs that
 * share a recorder, so tests that count messages per case make their own recorder or clear the
 * shared one.
 */
#include "accounts/account_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "features/password_dialogs.h"
#include "support/fake_alerts.h"
#include "support/fake_dialogs.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold {
namespace {

using dialogs::AccountChoiceDialog;
using dialogs::AccountChooserDialog;
using dialogs::AccountChooserItem;
using dialogs::AccountNameDialog;
using dialogs::ChooserPurpose;
using dialogs::DeleteVerifyDialog;
using dialogs::PasswordBuffer;
using dialogs::PasswordEntryDialog;
using dialogs::PasswordPromptDialog;
using dialogs::RenameAccountDialog;
using dialogs::StartingBalanceDialog;
using dialogs::StatementDateDialog;
using testing::DialogStep;
using testing::FakeAlerts;
using testing::FakeDialogContext;
using testing::FixedClock;
using testing::PressButton;
using testing::ScriptedDialogRunner;
using testing::SelectItem;
using testing::TypeInto;

// The empty braces leave the third member at its default, so a double-click step is told apart by
// its kind, the control id and the list row alone.
DialogStep DoubleClickItem(int id, int index) { return {DialogStep::DoubleClick, id, {}, index}; }

// The runner's dialog has moved by the time a test looks at it, so a message owned by the
// dialog is recognised by its kind here; OwnsItsMessages checks the exact owner.
void ExpectDialogOwned(const Alert& alert) {
  EXPECT_EQ(alert.owner.kind, AlertOwner::Kind::Window);
  // The pointer is compared with null and not followed, because the dialog it named is no longer
  // at that address.
  EXPECT_NE(alert.owner.window, nullptr);
}

// Members are built in the order they are declared: dates takes clock and alerts, so both have to
// stay above it. GoogleTest makes a new fixture for each test, so messages and recorded runs start
// out empty every time.
class AccountDialogsTest : public ::testing::Test {
 protected:
  // 15 December 2013 is day 349 of a year that is not a leap year: 334 days up to the end of
  // November, plus 15. The date tests rely on that number.
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
  ScriptedDialogRunner runner;

  // For tests that have run exactly one dialog on the shared runner. Call it after RunModal, since
  // front() needs an entry, and before any second run, which would make the count fail. The
  // returned reference points into runner.runs.
  const testing::DialogRun& OnlyRun() {
    EXPECT_EQ(runner.runs.size(), 1u);
    return runner.runs.front();
  }
};

// ---- the account name

TEST_F(AccountDialogsTest, NameDialogRefusesAnEmptyNameThenTakesOne) {
  AccountNameDialog dialog(alerts);
  // The first OK meets an empty box and is refused; the same run then types a name and the second
  // OK closes the dialog. One run thus shows the refusal and that the dialog still works after it.
  runner.Next({PressButton(IdOk), TypeInto(IdEntryEdit, "Tom's Checking"), PressButton(IdOk)});

  EXPECT_EQ(runner.RunModal(dialog), IdOk);
  EXPECT_EQ(dialog.name(), "Tom's Checking");
  EXPECT_EQ(OnlyRun().templateIndex, CreateNameDialog);
  // textsWhenOpened holds the box as it was before the first step, so this checks the initial text
  // and not what was typed later.
  EXPECT_EQ(OnlyRun().textsWhenOpened.at(IdEntryEdit), "");
  EXPECT_EQ(alerts.OnlyText(), "Account must have a name.");
  EXPECT_EQ(alerts.OnlyCaption(), "Name Error");
  // ASSERT stops the test here if no message was recorded; the lines below index shown[0] and need
  // that entry to exist.
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].icon, AlertIcon::Information);
  ExpectDialogOwned(alerts.shown[0]);
}

TEST_F(AccountDialogsTest, NameDialogStaysOpenWithTheFocusInTheEmptyField) {
  AccountNameDialog dialog(alerts);
  // Typing a letter and then clearing it shows that the check goes by what the box holds when OK
  // is pressed, not by whether anything was ever typed.
  runner.Next({TypeInto(IdEntryEdit, "x"), TypeInto(IdEntryEdit, ""), PressButton(IdOk)});

  EXPECT_EQ(runner.RunModal(dialog), IdCancel);  // still open after OK: Esc closed it
  EXPECT_EQ(OnlyRun().dialog.focus, IdEntryEdit);
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(dialog.name(), "");
}

TEST_F(AccountDialogsTest, NameDialogLimitsTheBoxTo88Characters) {
  // Each pair is the length typed and the length kept. The values sit on both sides of the limit:
  // 88 characters survive whole, 89 lose one and 200 lose 112.
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 1}, {87, 87}, {88, 88}, {89, 88},
                                                       {200, 88}};
  for (const auto& [typed, kept] : cases) {
    ScriptedDialogRunner run;
    AccountNameDialog dialog(alerts);
    run.Next({TypeInto(IdEntryEdit, std::string(typed, 'N')), PressButton(IdOk)});
    EXPECT_EQ(run.RunModal(dialog), IdOk) << typed;
    // The dialog has to set the limit on the box itself; checking only the kept name would not
    // show whether the box or the later read did the cutting.
    EXPECT_EQ(run.runs.at(0).dialog.limits.at(IdEntryEdit), 88) << typed;
    EXPECT_EQ(dialog.name(), std::string(kept, 'N')) << typed;
  }
  // The dialog reads no more than 88 even from a box that holds more.
  AccountNameDialog dialog(alerts);
  FakeDialogContext context;
  dialog.OnInitDialog(context);
  // Writing to texts puts 120 characters in the box whatever limit OnInitDialog set, so the cut to
  // 88 has to come from the dialog's own read.
  context.texts[IdEntryEdit] = std::string(120, 'L');
  EXPECT_TRUE(dialog.OnDialogCommand(context, IdOk, NotifyClicked));
  EXPECT_EQ(dialog.name(), std::string(88, 'L'));
}

TEST_F(AccountDialogsTest, NameDialogCancelEndsWithTwoAndNoName) {
  // With true the script presses Cancel; with false it runs out of steps and the runner closes the
  // dialog as Esc does. Both ways must drop the typed text and give the same result.
  for (const bool pressCancel : {true, false}) {
    ScriptedDialogRunner run;
    AccountNameDialog dialog(alerts);
    std::vector<DialogStep> steps{TypeInto(IdEntryEdit, "Unsaved")};
    if (pressCancel) steps.push_back(PressButton(IdCancel));
    run.Next(steps);
    EXPECT_EQ(run.RunModal(dialog), IdCancel);
    EXPECT_EQ(dialog.name(), "");
  }
  EXPECT_TRUE(alerts.shown.empty());
}

// ---- the starting balance

TEST_F(AccountDialogsTest, BalanceDialogAppliesTheStartingBalanceRules) {
  // value counts only in accepted rows; a refused row holds 0.0 there as filler, because balance()
  // is not checked after a refusal.
  struct Case {
    const char* typed;
    bool accepted;
    double value;
  };
  // The rows mark out the accepted range: -9999999.99 is taken and -10000000 is not, 999,999.99 is
  // taken and 1,000,000.00 is not, so the negative side has one digit more. -9999999.991 lies
  // below the lower bound as typed; dropping the third decimal before the comparison would let it
  // through. Commas are allowed, while an inner minus, a currency sign or a space refuses the
  // whole text.
  const Case cases[] = {
      {"1,234.56", true, 1234.56},     {"-250", true, -250.0},
      {"-9999999.99", true, -9999999.99}, {"999,999.99", true, 999999.99},
      {"0", true, 0.0},                {"-9999999.991", false, 0.0},  // read whole: too low
      {"-1,234,567.89", true, -1234567.89},  // the whole text of the box, commas too
      {"1,000,000.00", false, 0.0},    {"12-3", false, 0.0},
      {"$5", false, 0.0},              {"-10000000", false, 0.0},
      {"1 000", false, 0.0},           {"abc", false, 0.0},
  };
  for (const Case& c : cases) {
    // A recorder for each row keeps the expected count at none or one, whatever the rows before it
    // raised.
    FakeAlerts caseAlerts;
    ScriptedDialogRunner run;
    StartingBalanceDialog dialog(caseAlerts);
    run.Next({TypeInto(IdEntryEdit, c.typed), PressButton(IdOk)});
    const int result = run.RunModal(dialog);
    if (c.accepted) {
      EXPECT_EQ(result, IdOk) << c.typed;
      EXPECT_DOUBLE_EQ(dialog.balance(), c.value) << c.typed;
      EXPECT_TRUE(caseAlerts.shown.empty()) << c.typed;
    } else {
      // The script has no step after OK, so IdCancel means that OK did not close the dialog and
      // the runner had to.
      EXPECT_EQ(result, IdCancel) << c.typed << ": the dialog should have stayed open";
      EXPECT_EQ(run.runs.at(0).dialog.focus, IdEntryEdit) << c.typed;
      ASSERT_EQ(caseAlerts.shown.size(), 1u) << c.typed;
      EXPECT_EQ(caseAlerts.shown[0].text,
                "Enter a valid amount in the following\nformat 000,000.00.")
          << c.typed;
      EXPECT_EQ(caseAlerts.shown[0].caption, "Amount Error") << c.typed;
      ExpectDialogOwned(caseAlerts.shown[0]);
    }
  }
}

TEST_F(AccountDialogsTest, BalanceDialogStartsAtZeroAndRetriesAfterARefusal) {
  StartingBalanceDialog dialog(alerts);
  // OK with nothing typed takes the offered 0.00. Unlike an empty name, the untouched box is a
  // valid answer here.
  runner.Next({PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(dialog), IdOk);
  EXPECT_EQ(runner.runs.at(0).templateIndex, CreateBalanceDialog);
  EXPECT_EQ(runner.runs.at(0).textsWhenOpened.at(IdEntryEdit), "0.00");
  EXPECT_EQ(dialog.balance(), 0.0);

  StartingBalanceDialog again(alerts);
  // The second OK works on the retyped box, so a refusal must leave the dialog able to read again.
  // The single alert counted below comes from 12-3, as the first run raised none.
  runner.Next({TypeInto(IdEntryEdit, "12-3"), PressButton(IdOk), TypeInto(IdEntryEdit, "-42.10"),
               PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(again), IdOk);
  EXPECT_DOUBLE_EQ(again.balance(), -42.10);
  EXPECT_EQ(alerts.shown.size(), 1u);

  StartingBalanceDialog cancelled(alerts);
  runner.Next({TypeInto(IdEntryEdit, "10"), PressButton(IdCancel)});
  EXPECT_EQ(runner.RunModal(cancelled), IdCancel);
  // The typed 10 must not reach balance(), which stays at its starting value when the dialog is
  // cancelled.
  EXPECT_EQ(cancelled.balance(), 0.0);
}

// ---- the statement date

TEST_F(AccountDialogsTest, DateDialogOffersTodayInTheCurrentFormatAndThePrompt) {
  // The position in this array is the format number given to SetDateFormat: 0 is month/day/year, 1
  // day/month/year, 2 year/month/day and 3 year/day/month, all for 15 December 2013.
  const char* today[] = {"12/15/13", "15/12/13", "13/12/15", "13/15/12"};
  for (int format = 0; format < 4; ++format) {
    // Set before the dialog opens, so the date it offers and its reading of that same text on OK
    // follow one format.
    dates.SetDateFormat(format);
    ScriptedDialogRunner run;
    StatementDateDialog dialog(dates);
    run.Next({PressButton(IdOk)});  // today's date as offered
    EXPECT_EQ(run.RunModal(dialog), IdOk) << format;
    const testing::DialogRun& shown = run.runs.at(0);
    EXPECT_EQ(shown.templateIndex, CreateDateDialog);
    EXPECT_EQ(shown.textsWhenOpened.at(IdEntryEdit), today[format]) << format;
    EXPECT_EQ(shown.textsWhenOpened.at(IdStaticText1),
              "Enter the date from your last statement for this checking account.");
    // The key is year, month and day in eight digits whatever the display format, so comparing
    // keys as text also puts dates in order.
    EXPECT_EQ(dialog.dateKey(), "20131215") << format;
    EXPECT_EQ(dialog.year(), 2013) << format;
    EXPECT_EQ(dialog.dayOfYear(), 349) << format;
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(AccountDialogsTest, DateDialogKeepsTheTypedDate) {
  struct Case {
    int format;
    const char* typed;
    const char* key;
    int year;
    int dayOfYear;
  };
  // 3/1/12 is day 61 because 2012 is a leap year (31 + 29 + 1), while 13/03/01 is day 60 of 2013
  // (31 + 28 + 1). Years 80 and 99 fall in the 1900s, 12 and 13 in the 2000s. Slashes, spaces or
  // no separator at all are accepted. 12/15/131 is cut to its first eight characters, which leaves
  // 12/15/13.
  const Case cases[] = {
      {0, "3/1/12", "20120301", 2012, 61},   {0, "123112", "20121231", 2012, 366},
      {0, "1 1 80", "19800101", 1980, 1},    {0, "12/15/131", "20131215", 2013, 349},  // 8 read
      {1, "1/3/12", "20120301", 2012, 61},   {2, "13/03/01", "20130301", 2013, 60},
      {3, "99/31/12", "19991231", 1999, 365},
  };
  for (const Case& c : cases) {
    dates.SetDateFormat(c.format);
    ScriptedDialogRunner run;
    StatementDateDialog dialog(dates);
    run.Next({TypeInto(IdEntryEdit, c.typed), PressButton(IdOk)});
    EXPECT_EQ(run.RunModal(dialog), IdOk) << c.typed;
    EXPECT_EQ(dialog.dateKey(), c.key) << c.typed;
    EXPECT_EQ(dialog.year(), c.year) << c.typed;
    EXPECT_EQ(dialog.dayOfYear(), c.dayOfYear) << c.typed;
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(AccountDialogsTest, DateDialogRefusesAnInvalidDateWithTheStatementDateMessage) {
  struct Case {
    int format;
    const char* typed;
  };
  // The same digits can be valid in one format and not in another: 12/31/13 has month 31 when the
  // day comes first, and 12/15/13 has month 15 when the year comes first. Dashes are not taken as
  // separators. 1/1/2013 is exactly eight characters, so nothing is cut off and the four-digit
  // year itself is refused.
  const Case cases[] = {{0, "2/30/13"}, {0, "13/1/13"}, {0, ""}, {0, "1-1-13"},
                        {1, "12/31/13"}, {2, "12/15/13"}, {0, "1/1/2013"}};
  for (const Case& c : cases) {
    // The fixture's converter only supplies the expected message below. It gets the same format as
    // caseDates, so the two texts stay comparable even where the wording follows the format.
    dates.SetDateFormat(c.format);
    FakeAlerts caseAlerts;
    // The dialog reports through its converter, so the converter needs a recorder of its own for
    // the count of one message to hold in each row.
    DateConverter caseDates(clock, caseAlerts);
    caseDates.SetDateFormat(c.format);
    ScriptedDialogRunner run;
    StatementDateDialog dialog(caseDates);
    run.Next({TypeInto(IdEntryEdit, c.typed), PressButton(IdOk)});
    EXPECT_EQ(run.RunModal(dialog), IdCancel) << c.typed << ": the dialog should have stayed open";
    EXPECT_EQ(run.runs.at(0).dialog.focus, IdEntryEdit) << c.typed;
    EXPECT_EQ(dialog.dateKey(), "") << c.typed;
    ASSERT_EQ(caseAlerts.shown.size(), 1u) << c.typed;
    EXPECT_EQ(caseAlerts.shown[0].text, dates.DateErrorText(DateErrorKind::StatementDate))
        << c.typed;
    // rfind with a start position of 0 can match only at the front, so a result of 0 means the
    // text begins with these words.
    EXPECT_EQ(caseAlerts.shown[0].text.rfind("Enter a valid date in one of the following", 0), 0u);
    // Advice to delete a transaction would make no sense while a statement date is being asked
    // for, so this error kind must leave it out.
    EXPECT_EQ(caseAlerts.shown[0].text.find("Or delete this transaction"), std::string::npos);
    EXPECT_EQ(caseAlerts.shown[0].caption, "Incorrect Date Format");
    ExpectDialogOwned(caseAlerts.shown[0]);
  }
}

TEST_F(AccountDialogsTest, DateDialogTakesADateAfterARefusal) {
  StatementDateDialog dialog(dates);
  // 2013 is not a leap year, so 2/29/13 is refused and 2/28/13 is taken as day 59 (31 + 28).
  runner.Next({TypeInto(IdEntryEdit, "2/29/13"), PressButton(IdOk), TypeInto(IdEntryEdit, "2/28/13"),
               PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(dialog), IdOk);
  EXPECT_EQ(dialog.dateKey(), "20130228");
  EXPECT_EQ(dialog.dayOfYear(), 59);
  EXPECT_EQ(alerts.shown.size(), 1u);
}

// ---- the choosers

class AccountDialogsChooserTest : public AccountDialogsTest {
 protected:
  // The chooser lists the names in this order, and chosenIndex() is a position in this vector, so
  // a result of 2 stands for CHECK3.CKB.
  std::vector<AccountChooserItem> items{{"Household", "CHECK1.CKB"},
                                        {"Sample Account", "SAMPLE.CKB"},
                                        {"Savings", "CHECK3.CKB"}};
};

TEST_F(AccountDialogsChooserTest, ListsTheNamesWithTheFirstSelectedAndFocused) {
  const std::pair<ChooserPurpose, int> purposes[] = {{ChooserPurpose::Open, OpenAccountDialog},
                                                     {ChooserPurpose::Delete, DeleteAccountDialog}};
  for (const auto& [purpose, templateIndex] : purposes) {
    AccountChooserDialog chooser(purpose, items);
    FakeDialogContext context;
    // As with a Windows dialog procedure, false from the initialisation step says the focus has
    // already been set, so it is not moved to the default control and stays on the list.
    EXPECT_FALSE(chooser.OnInitDialog(context)) << "the chooser places the focus itself";
    EXPECT_EQ(chooser.TemplateIndex(), templateIndex);
    EXPECT_EQ(context.lists[IdAccountList],
              (std::vector<std::string>{"Household", "Sample Account", "Savings"}));
    // Row 0 is selected from the start, so the file name and chosenIndex() are right before any
    // selection message arrives.
    EXPECT_EQ(context.GetListSelection(IdAccountList), 0);
    EXPECT_EQ(context.focus, IdAccountList);
    EXPECT_EQ(context.texts[IdAccountFileName], "CHECK1.CKB");
    EXPECT_EQ(chooser.chosenIndex(), 0);
  }
}

TEST_F(AccountDialogsChooserTest, FileNameFollowsTheSelection) {
  AccountChooserDialog chooser(ChooserPurpose::Open, items);
  FakeDialogContext context;
  chooser.OnInitDialog(context);
  for (const int index : {2, 1, 0, 2}) {
    // The command carries no row number. The row is therefore changed first and the notification
    // sent after it, and the chooser has to read the new row from the context.
    context.selections[IdAccountList] = index;
    EXPECT_TRUE(chooser.OnDialogCommand(context, IdAccountList, NotifyListSelChange));
    EXPECT_EQ(context.texts[IdAccountFileName], items[static_cast<std::size_t>(index)].fileName);
    EXPECT_EQ(chooser.chosenIndex(), index);
  }
  // Moving through the list must only update the file name, not close the dialog.
  EXPECT_FALSE(context.ended);
}

TEST_F(AccountDialogsChooserTest, OkOrADoubleClickConfirmsAndCancelEndsWithThree) {
  // chosen is -1 where the run is cancelled, which turns off the index check below. fileShown is
  // the file name still displayed when the dialog closed.
  struct Case {
    std::vector<DialogStep> steps;
    int result;
    int chosen;
    const char* fileShown;
  };
  // The choosers end with 1 when confirmed and with 3 on Cancel or Esc, while the other dialogs
  // here end a cancel with IdCancel, 2. In the row that selects 1 and then double-clicks 0, the
  // result is CHECK1.CKB: a double-click confirms the row it lands on, not the one selected
  // before.
  const Case cases[] = {
      {{PressButton(IdOk)}, 1, 0, "CHECK1.CKB"},
      {{SelectItem(IdAccountList, 1), PressButton(IdOk)}, 1, 1, "SAMPLE.CKB"},
      {{SelectItem(IdAccountList, 2), SelectItem(IdAccountList, 0), PressButton(IdOk)}, 1, 0,
       "CHECK1.CKB"},
      {{DoubleClickItem(IdAccountList, 2)}, 1, 2, "CHECK3.CKB"},
      {{SelectItem(IdAccountList, 1), DoubleClickItem(IdAccountList, 0)}, 1, 0, "CHECK1.CKB"},
      {{SelectItem(IdAccountList, 2), PressButton(IdCancel)}, 3, -1, "CHECK3.CKB"},
      {{}, 3, -1, "CHECK1.CKB"},  // Esc
  };
  for (const ChooserPurpose purpose : {ChooserPurpose::Open, ChooserPurpose::Delete}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      ScriptedDialogRunner run;
      AccountChooserDialog chooser(purpose, items);
      run.Next(cases[i].steps);
      EXPECT_EQ(run.RunModal(chooser), cases[i].result) << "case " << i;
      // After a cancel only the result says that nothing was chosen; the index is left unchecked
      // and callers should not go by it.
      if (cases[i].chosen >= 0) {
        EXPECT_EQ(chooser.chosenIndex(), cases[i].chosen) << "case " << i;
      }
      EXPECT_EQ(run.runs.at(0).dialog.texts.at(IdAccountFileName), cases[i].fileShown)
          << "case " << i;
    }
  }
}

TEST_F(AccountDialogsChooserTest, AnEmptyChooserConfirmsNothing) {
  AccountChooserDialog chooser(ChooserPurpose::Open, {});
  runner.Next({PressButton(IdOk)});
  // OK with no rows gives the cancel result, 3. A caller that receives 1 can therefore use
  // chosenIndex() as a valid position without checking for -1.
  EXPECT_EQ(runner.RunModal(chooser), 3);
  EXPECT_EQ(chooser.chosenIndex(), -1);
  EXPECT_TRUE(runner.runs.at(0).dialog.lists[IdAccountList].empty());
}

// ---- the delete confirmation

TEST_F(AccountDialogsTest, DeleteVerificationShowsTheAccountAndEndsWithTheButton) {
  // The empty step list is the Esc case, which must count as Cancel and keep the account.
  const std::pair<std::vector<DialogStep>, int> cases[] = {
      {{PressButton(IdOk)}, IdOk}, {{PressButton(IdCancel)}, IdCancel}, {{}, IdCancel}};
  for (const auto& [steps, result] : cases) {
    ScriptedDialogRunner run;
    DeleteVerifyDialog verify("Sample Account", "SAMPLE.CKB");
    run.Next(steps);
    EXPECT_EQ(run.RunModal(verify), result);
    // The qualified name is the template's index. Unqualified, the using-declaration above makes
    // DeleteVerifyDialog the dialog class, so the qualifier cannot be dropped.
    EXPECT_EQ(run.runs.at(0).templateIndex, tallyfold::DeleteVerifyDialog);
    EXPECT_EQ(run.runs.at(0).textsWhenOpened.at(IdAccountName), "Sample Account");
    EXPECT_EQ(run.runs.at(0).textsWhenOpened.at(IdAccountFileName), "SAMPLE.CKB");
  }
}

TEST_F(AccountDialogsTest, DeleteVerificationOpensOnCancelSoEnterKeepsTheAccount) {
  ScriptedDialogRunner run;
  DeleteVerifyDialog verify("Sample Account", "SAMPLE.CKB");
  // Enter acts on the button that has the focus, so the outcome depends on where the dialog placed
  // it when opening. With the focus on Cancel, deleting takes a deliberate press of OK.
  run.Next({testing::PressEnter()});
  EXPECT_EQ(run.RunModal(verify), IdCancel);
  EXPECT_EQ(run.runs.at(0).focusWhenOpened, IdCancel);
}

TEST_F(AccountDialogsTest, DeleteTransactionAsksWithNoAsTheDefault) {
  // Enter answers the default button: No, and nothing is deleted.
  EXPECT_FALSE(dialogs::ConfirmDeleteTransaction(alerts));
  ASSERT_EQ(alerts.shown.size(), 1u);
  // This refers to an entry inside shown, so the checks on it are finished before the later
  // questions add more entries.
  const Alert& asked = alerts.shown[0];
  EXPECT_EQ(asked.text, "Are you sure?");
  EXPECT_EQ(asked.caption, "Delete Transaction");
  EXPECT_EQ(asked.buttons, AlertButtons::YesNo);
  EXPECT_EQ(asked.icon, AlertIcon::Question);
  // Unlike the messages of the dialogs, this question belongs to the main window, as it is not
  // asked from inside a dialog.
  EXPECT_EQ(asked.owner.kind, AlertOwner::Kind::MainWindow);
  // Buttons count from 1, so 2 is the second button of a Yes/No box, No.
  EXPECT_EQ(asked.defaultButton, 2);

  // Sets the answer for the question that follows, so it has to come before the call it is meant
  // for.
  alerts.Answer(AlertResult::Yes);
  EXPECT_TRUE(dialogs::ConfirmDeleteTransaction(alerts));
  alerts.Answer(AlertResult::No);
  EXPECT_FALSE(dialogs::ConfirmDeleteTransaction(alerts));
}

// ---- rename

TEST_F(AccountDialogsTest, RenameShowsTheOldNameAndRefusesAnEmptyNewOne) {
  RenameAccountDialog rename(alerts, "Household");
  // The new-name box opens empty even though the old name is displayed, so an immediate OK is
  // refused. The script then types a name and presses OK again in the same run.
  runner.Next({PressButton(IdOk), TypeInto(IdRenameNewName, "Joint Checking"), PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(rename), IdOk);
  EXPECT_EQ(rename.newName(), "Joint Checking");

  const testing::DialogRun& run = OnlyRun();
  EXPECT_EQ(run.templateIndex, tallyfold::RenameAccountDialog);
  EXPECT_EQ(run.textsWhenOpened.at(IdRenameOldName), "Household");
  EXPECT_EQ(run.textsWhenOpened.at(IdRenameNewName), "");
  // A new name has the same limit of 88 characters as the name given when an account is created.
  EXPECT_EQ(run.dialog.limits.at(IdRenameNewName), 88);
  EXPECT_EQ(alerts.OnlyText(), "Account must have a name.");
  EXPECT_EQ(alerts.OnlyCaption(), "Name Error");
  ExpectDialogOwned(alerts.shown.at(0));
}

TEST_F(AccountDialogsTest, RenameStaysOpenInTheNewNameBoxAndCancelKeepsNoName) {
  RenameAccountDialog rename(alerts, "Household");
  runner.Next({TypeInto(IdRenameNewName, ""), PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(rename), IdCancel);
  // OnlyRun is still usable here because this test has run one dialog so far; the runs below would
  // break its count.
  EXPECT_EQ(OnlyRun().dialog.focus, IdRenameNewName);
  EXPECT_EQ(rename.newName(), "");

  RenameAccountDialog cancelled(alerts, "Household");
  runner.Next({TypeInto(IdRenameNewName, "Typed"), PressButton(IdCancel)});
  EXPECT_EQ(runner.RunModal(cancelled), IdCancel);
  EXPECT_EQ(cancelled.newName(), "");

  RenameAccountDialog longName(alerts, "Household");
  // 95 characters are typed and 88 are kept, so the last seven are lost and the dialog still ends
  // with OK.
  runner.Next({TypeInto(IdRenameNewName, std::string(95, 'r')), PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(longName), IdOk);
  EXPECT_EQ(longName.newName(), std::string(88, 'r'));
}

// ---- the choice after the open account was deleted

TEST_F(AccountDialogsTest, AccountChoiceOpensOnOpenExistingAndEndsWithTheButtonId) {
  AccountChoiceDialog choice;
  FakeDialogContext context;
  EXPECT_EQ(choice.TemplateIndex(), tallyfold::AccountChoiceDialog);
  EXPECT_FALSE(choice.OnInitDialog(context));
  EXPECT_EQ(context.focus, IdOpenExistingAccount);
  // Buttons the dialog does not have end nothing.
  for (const int other : {int(IdOk), int(IdOpenMostRecentAccount)}) {
    EXPECT_FALSE(choice.OnDialogCommand(context, other, NotifyClicked));
  }
  EXPECT_FALSE(context.ended);

  // The result is the id of the pressed button. Written as the numbers 1032, 1033 and 2, a
  // renumbered id would fail here instead of passing unnoticed.
  const std::pair<std::vector<DialogStep>, int> cases[] = {
      {{PressButton(IdCreateNewAccount)}, 1032},
      {{PressButton(IdOpenExistingAccount)}, 1033},
      {{PressButton(IdCancel)}, 2},
      {{}, 2},
  };
  for (const auto& [steps, result] : cases) {
    AccountChoiceDialog again;
    runner.Next(steps);
    EXPECT_EQ(runner.RunModal(again), result);
  }
}

// ---- every message of these dialogs belongs to the dialog

TEST_F(AccountDialogsTest, OwnsItsMessages) {
  PasswordBuffer password = {};
  struct Case {
    const char* what;
    // A factory, since the dialogs take different constructor arguments but are driven through one
    // interface. The lambdas capture by reference, so alerts, dates and password have to outlive
    // every controller they make.
    std::function<std::unique_ptr<DialogController>()> make;
    int editId;
    const char* badText;
  };
  // badText is whatever the dialog in question refuses: an empty box for the names and the
  // password, but a malformed amount or an impossible date for the others.
  const Case cases[] = {
      {"name", [&] { return std::make_unique<AccountNameDialog>(alerts); }, IdEntryEdit, ""},
      {"balance", [&] { return std::make_unique<StartingBalanceDialog>(alerts); }, IdEntryEdit,
       "$5"},
      {"date", [&] { return std::make_unique<StatementDateDialog>(dates); }, IdEntryEdit, "2/30/13"},
      {"rename", [&] { return std::make_unique<RenameAccountDialog>(alerts, "Old"); },
       IdRenameNewName, ""},
      {"password",
       [&] { return std::make_unique<PasswordEntryDialog>(alerts, password, CreatePasswordDialog); },
       IdPasswordEdit, ""},
  };
  for (const Case& c : cases) {
    // One recorder serves every row, so it is emptied to keep the expected count at one.
    alerts.shown.clear();
    auto controller = c.make();
    FakeDialogContext context;
    controller->OnInitDialog(context);
    // The text goes in after OnInitDialog, which fills some of these boxes itself (0.00 or today's
    // date) and would overwrite it.
    context.texts[c.editId] = c.badText;
    // True means the command was handled, not that it was accepted; the refusal shows in ended
    // staying false.
    EXPECT_TRUE(controller->OnDialogCommand(context, IdOk, NotifyClicked)) << c.what;
    EXPECT_FALSE(context.ended) << c.what;
    ASSERT_EQ(alerts.shown.size(), 1u) << c.what;
    EXPECT_EQ(alerts.shown[0].owner.kind, AlertOwner::Kind::Window) << c.what;
    // The context is a local that does not move during the pass, so its exact address can be
    // compared, which is not possible after a run through the runner.
    EXPECT_EQ(alerts.shown[0].owner.window, &context) << c.what;
    EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::Ok) << c.what;
    EXPECT_EQ(alerts.shown[0].icon, AlertIcon::Information) << c.what;
  }
}

// ---- passwords

class PasswordDialogsTest : public ::testing::Test {
 protected:
  FakeAlerts alerts;
  ScriptedDialogRunner runner;
  // The dialogs write the password into this array, which belongs to the caller, instead of
  // returning it. Tests check the array's bytes after the dialog ends.
  PasswordBuffer buffer = {};

  // Takes the whole array, zeros included. A comparison that stopped at the first zero would miss
  // old bytes left behind a shorter password.
  std::string BufferBytes() const { return std::string(buffer, sizeof buffer); }
  // Gives the expected contents of a whole buffer: the text, then zeros up to PasswordBufferSize.
  // For a one-letter password, everything after that letter must be zero.
  static std::string Padded(std::string_view text) {
    std::string bytes(text);
    bytes.resize(dialogs::PasswordBufferSize, '\0');
    return bytes;
  }
};

TEST_F(PasswordDialogsTest, EntryRefusesAnEmptyPasswordAndStaysOpen) {
  PasswordEntryDialog entry(alerts, buffer, CreatePasswordDialog);
  runner.Next({PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(entry), IdCancel);  // still open after OK: Esc closed it

  const testing::DialogRun& run = runner.runs.at(0);
  EXPECT_EQ(run.templateIndex, CreatePasswordDialog);
  EXPECT_EQ(run.dialog.focus, IdPasswordEdit);
  EXPECT_EQ(alerts.OnlyText(), "Your password needs to be between 1 to 8 characters long.");
  EXPECT_EQ(alerts.OnlyCaption(), "Password Error");
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].icon, AlertIcon::Information);
  ExpectDialogOwned(alerts.shown[0]);
  // A refused entry must leave nothing in the caller's buffer, which was all zeros before the run.
  EXPECT_EQ(BufferBytes(), Padded(""));
}

TEST_F(PasswordDialogsTest, EntryPutsTheTypedPasswordInTheCallersBuffer) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Eight characters is the limit: Exactly8 is stored whole, NineChars loses its last letter, and
  // the long phrase stops after eight characters, spaces counted.
  const Case cases[] = {{"a", "a"},
                        {"s3cret", "s3cret"},
                        {"Exactly8", "Exactly8"},
                        {"NineChars", "NineChar"},
                        {"a much longer phrase", "a much l"}};
  for (const Case& c : cases) {
    PasswordBuffer caseBuffer;
    std::memset(caseBuffer, 'X', sizeof caseBuffer);  // stale bytes must not survive
    ScriptedDialogRunner run;
    PasswordEntryDialog entry(alerts, caseBuffer, ConfirmPasswordDialog);
    run.Next({TypeInto(IdPasswordEdit, c.typed), PressButton(IdOk)});
    EXPECT_EQ(run.RunModal(entry), IdOk) << c.typed;
    EXPECT_EQ(run.runs.at(0).dialog.limits.at(IdPasswordEdit), 8) << c.typed;
    EXPECT_EQ(std::string(caseBuffer, sizeof caseBuffer), Padded(c.stored)) << c.typed;
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PasswordDialogsTest, EntryReadsNoMoreThanEightCharacters) {
  // A box that somehow holds more than its limit still gives only eight.
  PasswordEntryDialog entry(alerts, buffer, CreatePasswordDialog);
  FakeDialogContext context;
  // True leaves the first focus to the default control, unlike the chooser, which sets its own and
  // returns false.
  EXPECT_TRUE(entry.OnInitDialog(context));
  context.texts[IdPasswordEdit] = "correcthorse";
  EXPECT_TRUE(entry.OnDialogCommand(context, IdOk, NotifyClicked));
  EXPECT_TRUE(context.ended);
  EXPECT_EQ(context.result, IdOk);
  EXPECT_EQ(BufferBytes(), Padded("correcth"));
}

TEST_F(PasswordDialogsTest, EntryTakesAPasswordAfterARefusal) {
  PasswordEntryDialog entry(alerts, buffer, CreatePasswordDialog);
  runner.Next({PressButton(IdOk), TypeInto(IdPasswordEdit, "hunter2"), PressButton(IdOk)});
  EXPECT_EQ(runner.RunModal(entry), IdOk);
  EXPECT_EQ(BufferBytes(), Padded("hunter2"));
  // The single message comes from the first OK, on the empty box; the accepted entry adds none.
  EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(PasswordDialogsTest, NothingOfThePasswordStaysInTheController) {
  PasswordEntryDialog entry(alerts, buffer, CreatePasswordDialog);
  runner.Next({TypeInto(IdPasswordEdit, "Zq7#wx9!"), PressButton(IdOk)});
  // ASSERT, because the search below would prove nothing if the password had never been entered.
  ASSERT_EQ(runner.RunModal(entry), IdOk);
  ASSERT_EQ(BufferBytes(), Padded("Zq7#wx9!"));

  // Looks at the controller's own bytes as plain characters, which the language allows for any
  // object. It covers arrays and short strings kept inside the object, but not memory that a
  // member merely points to.
  const std::string_view object(reinterpret_cast<const char*>(&entry), sizeof entry);
  // The two halves catch a copy of which only a part was overwritten; searching for the whole
  // password alone would miss it.
  for (const std::string_view piece : {"Zq7#wx9!", "Zq7#", "wx9!"}) {
    EXPECT_EQ(object.find(piece), std::string_view::npos) << piece;
  }
}

TEST_F(PasswordDialogsTest, EntryShowsAnEarlierEntryAndCancelLeavesTheBuffer) {
  // Six bytes are the five letters and the terminating zero, so the dialog finds where the earlier
  // entry ends.
  std::memcpy(buffer, "first", 6);
  PasswordEntryDialog entry(alerts, buffer, CreatePasswordDialog);
  runner.Next({TypeInto(IdPasswordEdit, "second"), PressButton(IdCancel)});
  EXPECT_EQ(runner.RunModal(entry), IdCancel);
  EXPECT_EQ(runner.runs.at(0).textsWhenOpened.at(IdPasswordEdit), "first");
  // Cancel must leave the earlier entry as it was: the text typed in the box may not reach the
  // buffer before OK.
  EXPECT_EQ(BufferBytes(), Padded("first"));

  // An empty buffer leaves the box empty.
  PasswordBuffer empty = {};
  PasswordEntryDialog fresh(alerts, empty, ConfirmNewPasswordDialog);
  FakeDialogContext context;
  fresh.OnInitDialog(context);
  EXPECT_EQ(context.GetItemText(IdPasswordEdit, 8), "");
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PasswordDialogsTest, EntryAndPromptRunOnTheirOwnTemplates) {
  // The two password classes divide the templates between them: entry takes these three and prompt
  // the two below. Each must refuse the other's, because entry rejects an empty box while prompt
  // accepts it, and a mixed-up template would apply the wrong rule.
  for (const int index : {CreatePasswordDialog, ConfirmPasswordDialog, ConfirmNewPasswordDialog}) {
    PasswordEntryDialog entry(alerts, buffer, index);
    EXPECT_EQ(entry.TemplateIndex(), index);
    EXPECT_THROW(PasswordPromptDialog(buffer, index), std::invalid_argument) << index;
  }
  for (const int index : {PasswordDialog, RemovePasswordDialog}) {
    PasswordPromptDialog prompt(buffer, index);
    EXPECT_EQ(prompt.TemplateIndex(), index);
    EXPECT_THROW(PasswordEntryDialog(alerts, buffer, index), std::invalid_argument) << index;
  }
  EXPECT_EQ(PasswordPromptDialog(buffer).TemplateIndex(), PasswordDialog);
  // Neither class accepts these, whether they are templates of other dialogs or plain numbers such
  // as -1 and 22. A wrong index thus fails when the controller is built, before any box opens.
  for (const int index : {int(tallyfold::PasswordIncorrectDialog), int(ChangePasswordDialog),
                          int(CreateNameDialog), -1, 22}) {
    EXPECT_THROW(PasswordEntryDialog(alerts, buffer, index), std::invalid_argument) << index;
    EXPECT_THROW(PasswordPromptDialog(buffer, index), std::invalid_argument) << index;
  }
}

TEST_F(PasswordDialogsTest, PromptTakesAnEmptyEntryForTheCallerToCheck) {
  // The start-up "Password" box and Remove Password: OK with nothing typed ends the dialog
  // without a message; the caller then finds that it is not the password.
  for (const int index : {PasswordDialog, RemovePasswordDialog}) {
    SCOPED_TRACE(index);
    std::memset(buffer, 'X', sizeof buffer);  // stale bytes must not survive
    ScriptedDialogRunner run;
    PasswordPromptDialog prompt(buffer, index);
    run.Next({PressButton(IdOk)});
    EXPECT_EQ(run.RunModal(prompt), IdOk);
    EXPECT_EQ(run.runs.at(0).templateIndex, index);
    EXPECT_EQ(run.runs.at(0).dialog.limits.at(IdPasswordEdit), 8);
    // An empty entry still overwrites the buffer, turning the X bytes into zeros, so the caller
    // compares an empty password and not an older one.
    EXPECT_EQ(BufferBytes(), Padded(""));
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PasswordDialogsTest, PromptReadsAtMostEightCharactersAndCancelEndsWithTwo) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {{"s3cret", "s3cret"}, {"Exactly8", "Exactly8"}, {"correcthorse", "correcth"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PasswordPromptDialog prompt(buffer);
    FakeDialogContext context;
    EXPECT_TRUE(prompt.OnInitDialog(context));
    // Placed in the context directly, so the twelve characters of the last row are all in the box
    // and the prompt's own read has to stop at eight.
    context.texts[IdPasswordEdit] = c.typed;
    EXPECT_TRUE(prompt.OnDialogCommand(context, IdOk, NotifyClicked));
    EXPECT_EQ(context.result, IdOk);
    EXPECT_EQ(BufferBytes(), Padded(c.stored));
  }
  ScriptedDialogRunner run;
  PasswordPromptDialog prompt(buffer);
  run.Next({TypeInto(IdPasswordEdit, "typed"), PressButton(IdCancel)});
  EXPECT_EQ(run.RunModal(prompt), IdCancel);
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(PasswordDialogsTest, IncorrectOffersRetryAndQuit) {
  // Retry ends with 4 and Cancel or Esc with 2, which lets the caller tell asking again from
  // giving up.
  const std::pair<std::vector<DialogStep>, int> cases[] = {
      {{PressButton(IdRetry)}, 4},
      {{PressButton(IdCancel)}, 2},
      {{}, 2},  // Esc
  };
  for (const auto& [steps, result] : cases) {
    ScriptedDialogRunner run;
    // Qualified because no using-declaration brings this class in; the bare name would mean the
    // template's index, which is what the run is checked against below.
    dialogs::PasswordIncorrectDialog incorrect;
    run.Next(steps);
    EXPECT_EQ(run.RunModal(incorrect), result);
    EXPECT_EQ(run.runs.at(0).templateIndex, tallyfold::PasswordIncorrectDialog);
  }
  dialogs::PasswordIncorrectDialog incorrect;
  FakeDialogContext context;
  // This dialog has no OK button, so IdOk is reported as not handled and the dialog stays open.
  EXPECT_FALSE(incorrect.OnDialogCommand(context, IdOk, NotifyClicked));
  EXPECT_FALSE(context.ended);
}

}  // namespace
}  // namespace tallyfold
