// Undo and Redo as a person uses them at the register: every kind of change taken back and
// done again with the account file compared byte for byte with the file as it was, typing
// put back, redo steps dropped by a new change, a save that fails during an undo, a long day
// of mixed work with undos and redos in between, and an account whose file holds a record out
// of register order.
#include "register/undo_commands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "import/import_apply.h"
#include "import/import_command.h"
#include "register/row_texts.h"
#include "accounts/account_commands.h"
#include "dialogs/dialog_templates.h"
#include "store/account_info.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "support/scripted_import.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::Checks;
using testing::FakeCrypto;
using testing::MakeRecord;
using testing::PressButton;
using testing::ReadBytes;
using testing::RegisterSession;
using testing::ScriptedDialogRunner;
using testing::TypeInto;
using Bytes = std::vector<unsigned char>;
constexpr int RenameField = IdRenameNewName;
constexpr int OkButton = IdOk;

class UndoTest : public ::testing::Test, public RegisterSession {
 public:
  FakeCrypto crypto;
  DataLocations locations;
  OptionsFile options{files, alerts, crypto, dates};
  ScriptedDialogRunner dialogs;
  int titleChanges = 0;
  AccountCommands commands{account, *reg, dataFile, alerts, dates, dialogs, locations,
                           options, crypto, {}};
  UndoCommands undo{account, *reg, grid, dataFile, alerts, dates, [this] { ++titleChanges; }};

  // Opens the account as the program does: the history starts from the files as they are.
  void OpenUndoable(const std::vector<TransactionRecord>& records,
                    ViewFilter view = ViewFilter::Current) {
    Open(records, view);
    account.history.Arm(account, records.size());
    // The information file is written once, as at the account's first save.
    ASSERT_TRUE(SaveAccount(account, dataFile, alerts, -1));
  }

  Bytes File() const { return ReadBytes(path); }
  Bytes InfoFile() const { return ReadBytes(InfoFilePath(path)); }

  // Leaves the focused row upward (or down from row 0), which commits and saves it.
  void Leave() {
    if (FocusedRow() > 0) {
      Up();
    } else {
      Down();
    }
  }

  void Retype(int row, int field, const std::string& text) {
    Click(row, field);
    Erase();
    if (!text.empty()) Type(text);
  }

  // What the register must always be: the list as the file holds it (but for the blank new
  // row), the focus on a row that shows a record, the balance boxes from the records.
  void ExpectSound(const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<TransactionRecord> memory = Records();
    const std::vector<TransactionRecord> saved = SavedRecords();
    if (memory.size() == saved.size() + 1) {
      static const TransactionRecord blank{};
      EXPECT_EQ(std::memcmp(&memory.back(), &blank, sizeof blank), 0);
      memory.pop_back();
    }
    ASSERT_EQ(memory.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
      EXPECT_EQ(std::memcmp(&memory[i], &saved[i], sizeof saved[i]), 0) << "record " << i;
    }
    ASSERT_GE(FocusedRow(), 0);
    EXPECT_LE(FocusedRow(), reg->lastShownRow());
    // Each row shows a record of the view, as it is kept.
    for (int row = 0; row <= reg->lastShownRow(); ++row) {
      const TransactionNode* node = account.list.rowNodes[static_cast<std::size_t>(row)];
      ASSERT_NE(node, nullptr) << "row " << row;
      EXPECT_TRUE(account.list.IsVisible(*node)) << "row " << row;
      const RowTexts texts = RecordFieldTexts(*node->record, dates);
      for (int field = MarkField; field < BalanceField; ++field) {
        EXPECT_EQ(Cell(row, field), texts[static_cast<std::size_t>(field)]) << "row " << row;
      }
    }
    double total = 0;
    for (const TransactionRecord& record : saved) total += record.deposit - record.payment;
    EXPECT_EQ(EndingBox(), BalanceFieldText(total));
    EXPECT_FALSE(NeedsSaving());
  }
};

struct StepCase {
  const char* name;       // the step's name in the Edit menu
  std::function<void(UndoTest&)> act;
  const char* shownDescription;  // the record the focus is on after the undo
};

TEST_F(UndoTest, EachKindOfChangeIsUndoneAndRedoneToTheByte) {
  const std::vector<StepCase> cases = {
      {"Edit of 01/03/13 Rent",
       [](UndoTest& t) { t.Retype(2, DescriptionField, "Rent"); t.Leave(); }, "Check 3"},
      {"Edit of 01/30/13 Check 2",  // the new date moves it to the end
       [](UndoTest& t) { t.Retype(1, DateField, "1/30/13"); t.Leave(); }, "Check 2"},
      {"Edit of 01/04/13 Check 4",
       [](UndoTest& t) { t.Retype(3, PaymentField, "1,234.56"); t.Leave(); }, "Check 4"},
      {"New Transaction",
       [](UndoTest& t) {
         t.Click(4, DateField);
         t.Down();  // the blank new row below the last record
         t.Type("1/20/13");
         t.Tab();
         t.Tab();
         t.Type("Salary");
         t.Tab();
         t.Tab();
         t.Type("900");
         t.Enter();
       },
       "Check 5"},
      {"New Transaction",
       [](UndoTest& t) {
         t.Click(2, DateField);
         t.commands.NewTransaction();
         t.Type("1/02/13");
         t.Tab();
         t.Tab();
         t.Type("Groceries");
         t.Leave();
       },
       "Check 3"},
      {"Delete Transaction",
       [](UndoTest& t) { t.Click(2, DateField); t.commands.DeleteTransaction(); }, "Check 3"},
      {"Delete Transaction",  // the last record emptied and left: the register drops it
       [](UndoTest& t) {
         for (int field : {NumField, DescriptionField, PaymentField, DateField}) {
           t.Click(4, field);
           t.Erase();
         }
         t.Up();
         EXPECT_EQ(t.account.list.size(), 4u);
         EXPECT_TRUE(t.reg->CheckBeforeCommand());
       },
       "Check 5"},
      {"Reconcile Mark",
       [](UndoTest& t) { t.Retype(1, MarkField, "R"); t.Leave(); }, "Check 2"},
      {"Rename",
       [](UndoTest& t) {
         t.dialogs.Next({TypeInto(RenameField, "Joint"), PressButton(OkButton)});
         t.commands.RenameAccount();
       },
       nullptr},
      {"Account Information",
       [](UndoTest& t) {
         t.account.info[0] = "First Bank";
         t.account.info[6] = "Opened in 2013\r\nJoint";
         SaveAccount(t.account, t.dataFile, t.alerts, t.reg->focusedRow());
       },
       nullptr},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenUndoable(Checks(5));
    const Bytes before = File();
    const Bytes infoBefore = InfoFile();
    EXPECT_EQ(undo.UndoMenuText(), "&Undo\tCtrl+Z");
    EXPECT_FALSE(undo.CanUndo());

    c.act(*this);
    const Bytes after = File();
    const Bytes infoAfter = InfoFile();
    ASSERT_TRUE(after != before || infoAfter != infoBefore);
    EXPECT_EQ(undo.UndoMenuText(), std::string("&Undo ") + c.name + "\tCtrl+Z");
    EXPECT_EQ(undo.RedoMenuText(), "&Redo\tCtrl+Y");
    EXPECT_FALSE(undo.CanRedo());

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(File(), before);
    EXPECT_EQ(InfoFile(), infoBefore);
    ExpectSound("after the undo");
    if (c.shownDescription != nullptr) {
      EXPECT_EQ(Cell(FocusedRow(), DescriptionField), c.shownDescription);
      EXPECT_EQ(FocusedField(), DateField);
    }
    EXPECT_EQ(undo.RedoMenuText(), std::string("&Redo ") + c.name + "\tCtrl+Y");
    EXPECT_FALSE(undo.CanUndo());

    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(File(), after);
    EXPECT_EQ(InfoFile(), infoAfter);
    ExpectSound("after the redo");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(File(), before);
    reg->CloseRegister();
  }
}

TEST_F(UndoTest, RenameUndoneGivesTheOldNameToTheTitleAndLeavesTheRegisterWhereItWas) {
  OpenUndoable(Checks(40));
  Click(7, DescriptionField);
  const int top = TopIndex();
  dialogs.Next({TypeInto(RenameField, "Joint"), PressButton(OkButton)});
  commands.RenameAccount();
  EXPECT_EQ(FieldText(account.header.accountName), "Joint");
  undo.Undo();
  EXPECT_EQ(FieldText(account.header.accountName), "Household");
  EXPECT_EQ(titleChanges, 1);
  EXPECT_EQ(TopIndex(), top);
  EXPECT_EQ(FocusedRow(), 7);
}

TEST_F(UndoTest, AnUndoShowsTheRecordItBringsBackAcrossAReorderAndAPage) {
  OpenUndoable(Checks(60));  // the register shows the last 18
  const Bytes before = File();
  // The last record gets the first date: it moves to the top of the account, far out of view.
  Retype(reg->lastShownRow(), DateField, "12/31/12");
  Leave();
  ASSERT_NE(File(), before);
  undo.Undo();
  EXPECT_EQ(File(), before);
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "Check 60");
  // Redo moves it back to the top; the register goes there.
  undo.Redo();
  EXPECT_EQ(TopIndex(), 0);
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "Check 60");
  EXPECT_EQ(Cell(FocusedRow(), DateField), "12/31/12");
  ExpectSound("after the redo");
}

TEST_F(UndoTest, ARecordTheCurrentViewHidesGivesTheFocusToTheNearestShownOne) {
  OpenUndoable(Checks(5));
  Retype(2, MarkField, "R");
  Leave();
  const Bytes marked = File();
  undo.Undo();
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "Check 3");
  undo.Redo();  // the record is reconciled again and hidden
  EXPECT_EQ(File(), marked);
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "Check 4");
  ExpectSound("after the redo");
}

TEST_F(UndoTest, TypingNotYetSavedIsPutBackFirst) {
  OpenUndoable(Checks(5));
  Retype(1, DescriptionField, "Rent");
  Leave();
  const Bytes saved = File();

  // Typing alone: the row shows its record again and nothing is written.
  Retype(3, DescriptionField, "Typo");
  Tab();  // committed into the row's record, not saved
  Type("99");
  EXPECT_EQ(undo.UndoMenuText(), "&Undo Typing\tCtrl+Z");
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(File(), saved);
  EXPECT_EQ(Row(3)[DescriptionField], "Check 4");
  EXPECT_EQ(Row(3)[PaymentField], "13.00");
  ExpectSound("after the typing was put back");
  // Leaving the row saves nothing: the record is as stored.
  Leave();
  EXPECT_EQ(File(), saved);
  EXPECT_EQ(undo.UndoMenuText(), "&Undo Edit of 01/02/13 Rent\tCtrl+Z");

  // The next undo takes back the saved step.
  undo.Undo();
  EXPECT_EQ(Cell(1, DescriptionField), "Check 2");
}

TEST_F(UndoTest, ANewChangeAfterAnUndoDropsTheRedo) {
  OpenUndoable(Checks(5));
  const Bytes start = File();
  Retype(1, DescriptionField, "Rent");
  Leave();
  undo.Undo();
  EXPECT_TRUE(undo.CanRedo());
  Retype(2, DescriptionField, "Power");
  Leave();
  const Bytes power = File();
  EXPECT_FALSE(undo.CanRedo());
  EXPECT_EQ(undo.RedoMenuText(), "&Redo\tCtrl+Y");
  EXPECT_FALSE(undo.Redo());
  EXPECT_EQ(File(), power);
  undo.Undo();
  EXPECT_EQ(File(), start);
  EXPECT_FALSE(undo.CanUndo());
}

TEST_F(UndoTest, AnUndoWhoseSaveFailsStaysPendingAndIsSavedLater) {
  OpenUndoable(Checks(5));
  const Bytes start = File();
  Retype(1, DescriptionField, "Rent");
  Leave();
  const Bytes rent = File();

  files.failReplace = true;
  alerts.shown.clear();
  undo.Undo();
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error Saving File");
  EXPECT_EQ(File(), rent);  // the file is whole, as before
  EXPECT_TRUE(NeedsSaving());
  EXPECT_EQ(Cell(1, DescriptionField), "Check 2");
  // Closing now finds the failed save, as after any failed save (the window then asks
  // whether to close anyway).
  alerts.shown.clear();
  EXPECT_FALSE(reg->CheckBeforeCommand());
  EXPECT_TRUE(reg->LastSaveFailed());
  EXPECT_EQ(File(), rent);

  // The next save writes it; the step can then be redone.
  files.failReplace = false;
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_EQ(File(), start);
  EXPECT_TRUE(undo.CanRedo());
  undo.Redo();
  EXPECT_EQ(File(), rent);
  undo.Undo();
  EXPECT_EQ(File(), start);
}

TEST_F(UndoTest, CtrlZAfterAFailedUndoPutsBackTheFileAndKeepsTheStep) {
  OpenUndoable(Checks(5));
  const Bytes start = File();
  Retype(1, DescriptionField, "Rent");
  Leave();
  const Bytes rent = File();
  files.failReplace = true;
  undo.Undo();  // not saved: the register shows the undo, the file still the edit
  ASSERT_TRUE(NeedsSaving());
  // The next Ctrl+Z puts the register back as the file holds it, saving nothing.
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(File(), rent);
  EXPECT_EQ(Cell(1, DescriptionField), "Rent");
  EXPECT_FALSE(NeedsSaving());
  EXPECT_EQ(undo.UndoMenuText(), "&Undo Edit of 01/02/13 Rent\tCtrl+Z");
  files.failReplace = false;
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(File(), start);
  ExpectSound("after the undo");
}

TEST_F(UndoTest, ClosingTheAccountForgetsItsHistory) {
  OpenUndoable(Checks(5));
  Retype(1, DescriptionField, "Rent");
  Leave();
  EXPECT_TRUE(undo.CanUndo());
  reg->CloseRegister();
  EXPECT_FALSE(account.history.CanUndo());
  OpenUndoable(Checks(5));
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.CanRedo());
}

TEST_F(UndoTest, ALongDayOfWorkIsUndoneAndRedoneExactly) {
  for (const ViewFilter view : {ViewFilter::All, ViewFilter::Current}) {
  SCOPED_TRACE(view == ViewFilter::All ? "All" : "Current");
  std::mt19937 random(20131216);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  OpenUndoable(Checks(40), view);
  std::vector<Bytes> states{File()};
  std::size_t at = 0;
  int undos = 0;
  int redos = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int action = pick(0, 99);
    const int row = pick(0, reg->lastShownRow());
    if (action < 25 && at > 0) {
      ASSERT_TRUE(undo.Undo());
      --at;
      ++undos;
      ASSERT_EQ(File(), states[at]);
      ExpectSound("after an undo");
      continue;
    }
    if (action < 38 && at + 1 < states.size()) {
      ASSERT_TRUE(undo.Redo());
      ++at;
      ++redos;
      ASSERT_EQ(File(), states[at]);
      ExpectSound("after a redo");
      continue;
    }
    if (Cell(row, DateField).empty()) {
      // The blank new row (the view ended there): leaving it upward drops it.
      Click(row, DateField);
      Up();
    } else if (action < 50) {
      Retype(row, DescriptionField, "Item " + std::to_string(round));
      Leave();
    } else if (action < 60) {
      Retype(row, DateField, std::to_string(pick(1, 12)) + "/" + std::to_string(pick(1, 28)) + "/13");
      Leave();
    } else if (action < 68) {
      Retype(row, pick(0, 1) ? PaymentField : DepositField, std::to_string(pick(1, 999)) + ".25");
      Leave();
    } else if (action < 78) {
      Retype(row, MarkField, Cell(row, MarkField) == "R" ? "" : "R");
      Leave();
    } else if (action < 86) {
      Click(row, DateField);
      commands.NewTransaction();
      Type(std::to_string(pick(1, 12)) + "/" + std::to_string(pick(1, 28)) + "/13");
      Tab();
      Tab();
      Type("New " + std::to_string(round));
      Leave();
    } else if (action < 94) {
      Click(row, DateField);
      commands.DeleteTransaction();
    } else {
      dialogs.Next({TypeInto(RenameField, "Name " + std::to_string(round)),
                    PressButton(OkButton)});
      commands.RenameAccount();
    }
    ASSERT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    const Bytes now = File();
    if (now != states[at]) {
      states.resize(at + 1);
      states.push_back(now);
      ++at;
    }
    ExpectSound("after a change");
    ASSERT_EQ(account.history.Cursor(), at);
  }
  EXPECT_GT(undos, 50);
  EXPECT_GT(redos, 5);
  // All the way back to the file as it was opened.
  while (at > 0) {
    ASSERT_TRUE(undo.Undo());
    --at;
    ASSERT_EQ(File(), states[at]);
  }
  EXPECT_FALSE(undo.CanUndo());
  reg->CloseRegister();
  }
}

TEST_F(UndoTest, TheOldestStepsGoBeyondTheLimits) {
  OpenUndoable(Checks(5));
  account.history.SetLimits(3, UndoByteLimit);
  std::vector<Bytes> states{File()};
  for (int i = 0; i < 5; ++i) {
    Retype(1, DescriptionField, "Edit " + std::to_string(i));
    Leave();
    states.push_back(File());
  }
  EXPECT_EQ(account.history.StepCount(), 3u);
  for (int i = 4; i >= 2; --i) {
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(File(), states[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(undo.CanUndo());

  // By size: a step of one edited record is a few hundred bytes.
  OpenUndoable(Checks(5));
  account.history.SetLimits(UndoStepLimit, 1000);
  for (int i = 0; i < 5; ++i) {
    Retype(1, DescriptionField, "Edit " + std::to_string(i));
    Leave();
  }
  EXPECT_EQ(account.history.StepCount(), 2u);
  EXPECT_LE(account.history.StepBytes(), 1000u);
}

TEST_F(UndoTest, ALabelNamesOnlyTheSaveItWasGivenFor) {
  OpenUndoable(Checks(5));
  account.history.LabelNextStep(ImportStepName(0));
  ASSERT_TRUE(SaveAccount(account, dataFile, alerts, -1));  // an import that added nothing
  Retype(1, DescriptionField, "Rent");
  Leave();
  EXPECT_EQ(undo.UndoMenuText(), "&Undo Edit of 01/02/13 Rent\tCtrl+Z");
}

// Many changes in one save, as a command that works on the whole account makes them: records
// taken out, put in, changed and moved all over a long account. Each save is one step whose
// undo gives the file back exactly, whether the step is found change by change or (beyond a
// thousand changes) as the whole stretch they span.
TEST_F(UndoTest, ManyScatteredChangesInOneSaveAreOneExactStep) {
  for (const int changes : {7, 60, 1500}) {
    SCOPED_TRACE(changes);
    OpenUndoable(Checks(3000), ViewFilter::All);
    const Bytes before = File();
    std::mt19937 random(static_cast<unsigned>(changes));
    TransactionList& list = account.list;
    for (int i = 0; i < changes; ++i) {
      std::vector<TransactionNode*> nodes;
      for (TransactionNode* node = list.head; node != nullptr; node = node->next) nodes.push_back(node);
      TransactionNode* node = nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random)];
      list.rowNodes.fill(nullptr);
      list.rowNodes[0] = node;
      switch (i % 4) {
        case 0: list.DeleteRowRecord(0); break;
        case 1: *list.InsertBlankBefore(0)->record = MakeRecord(2014, 3, 1 + i % 28, "", "In", 1.0 + i, 0); break;
        case 2: SetFieldText(node->record->description, "Changed " + std::to_string(i)); break;
        default: std::swap(node->record, nodes.front()->record); break;  // a move
      }
    }
    list.rowNodes.fill(nullptr);
    list.topNode = list.head;
    ASSERT_TRUE(SaveAccount(account, dataFile, alerts, -1));
    const Bytes after = File();
    EXPECT_EQ(account.history.StepCount(), 1u);
    reg->RefreshRegister(true);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(File(), before);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(File(), after);
    ExpectSound("after the redo");
    reg->CloseRegister();
  }
}

TEST(UndoHistoryTest, StepsHoldOnlyTheRecordsTheyChanged) {
  UndoStep step;
  step.removed.push_back({5, {}});
  step.inserted.push_back({900000, {}});
  step.removed.shrink_to_fit();
  step.inserted.shrink_to_fit();
  EXPECT_LT(step.Bytes(), 2048u);
  EXPECT_EQ(ImportStepName(30), "Import (30 transactions)");
  EXPECT_EQ(ImportStepName(1), "Import (1 transaction)");
  EXPECT_EQ(MenuItemText("&Undo", "Edit of 12/16/13 Bread & Milk", "Ctrl+Z"),
            "&Undo Edit of 12/16/13 Bread && Milk\tCtrl+Z");
}

TEST_F(UndoTest, AnImportIsOneStepNamedByWhatItAdded) {
  OpenUndoable(Checks(5));
  const Bytes before = File();
  std::vector<TransactionRecord> statement;
  for (int i = 0; i < 28; ++i) {
    statement.push_back(MakeRecord(2013, 2, 1 + i % 28, "", "Imported", 1.0 + i, 0));
  }
  ASSERT_TRUE(bank::ApplyImport(account, dataFile, alerts, statement).saved);
  const Bytes imported = File();
  reg->RefreshRegister(true);
  EXPECT_EQ(undo.UndoMenuText(), "&Undo Import (28 transactions)\tCtrl+Z");
  undo.Undo();
  EXPECT_EQ(File(), before);
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_EQ(undo.RedoMenuText(), "&Redo Import (28 transactions)\tCtrl+Y");
  undo.Redo();
  EXPECT_EQ(File(), imported);

  // The label names that save alone: the next edit is an edit again.
  reg->RefreshRegister(true);
  Retype(0, DescriptionField, "Renamed");
  Leave();
  EXPECT_EQ(undo.UndoMenuText().rfind("&Undo Edit of ", 0), 0u) << undo.UndoMenuText();
}

// Typing completes to the descriptions the account holds after the undo, not before it.
TEST_F(UndoTest, CompletionFollowsTheAccountThroughUndoAndRedo) {
  OpenUndoable(Checks(5));
  Retype(2, DescriptionField, "Zebra Zoo");
  Leave();
  undo.Undo();
  Click(4, DateField);
  Down();  // the blank new row
  Type("1/20/13");
  Tab();
  Tab();
  Keys("ze");
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "ze");
  Erase();
  undo.Undo();  // the typing goes first
  undo.Redo();
  Click(4, DateField);
  Down();
  Type("1/20/13");
  Tab();
  Tab();
  Keys("ze");
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "Zebra Zoo");
}

// A file can hold records out of register order (one written elsewhere, a generated one): here
// a deposit before the check of the same day, where numbered records come first.
std::vector<TransactionRecord> ChecksWithADepositBeforeItsDaysCheck() {
  std::vector<TransactionRecord> records = Checks(40);
  records.insert(records.begin() + 35, MakeRecord(2013, 2, 5, "", "Pay", 0, 900));
  return records;
}

// A statement of transactions after the account's last date, none of them in it.
std::string StatementAfterTheChecks(int transactions) {
  std::string ofx =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
      "<BANKACCTFROM><BANKID>1<ACCTID>55500011<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n";
  for (int i = 0; i < transactions; ++i) {
    const std::string day = (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28);
    ofx += "<STMTTRN><DTPOSTED>201303" + day + "<TRNAMT>-" + std::to_string(7 + i) +
           ".13<FITID>L" + std::to_string(i) + "<NAME>PAYEE " + std::to_string(i) + "</STMTTRN>\n";
  }
  return ofx + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// A record the file holds out of register order stays where it is until someone changes it.
// Looking through the rows, the undos and an import with the focus on it leave the list as the
// file holds it, so each Ctrl+Z takes back the step the Edit menu names: the import's gives
// back the account file and the remembered imports as they were, and its redo brings them back.
TEST_F(UndoTest, ARecordOutOfOrderInTheFileNeverSpendsACtrlZ) {
  OpenUndoable(ChecksWithADepositBeforeItsDaysCheck(), ViewFilter::All);
  LoadAccountSidecars(account, files, alerts);
  auto depositRow = [this] {
    for (int row = 0; row <= reg->lastShownRow(); ++row) {
      if (Cell(row, DescriptionField) == "Pay") return row;
    }
    return -1;
  };
  ASSERT_GE(depositRow(), 0);
  ASSERT_EQ(Cell(depositRow() + 1, DescriptionField), "Check 36");

  // Down through the deposit and its day's check, nothing typed.
  Click(depositRow(), DateField);
  Down();
  Down();
  ExpectSound("after looking through the rows");
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(undo.Undo());

  // Commits of the record before the last, each taken back.
  std::vector<Bytes> states{File()};
  for (int i = 0; i < 3; ++i) {
    CtrlEnd();
    Up();
    Tab();
    Tab();
    Keys("Latency edit " + std::to_string(i));
    Down();
    ASSERT_NE(File(), states.back());
    states.push_back(File());
  }
  for (int i = 3; i > 0; --i) {
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(File(), states[static_cast<std::size_t>(i - 1)]);
    ExpectSound("after an undo of a commit");
  }

  // File > Import with the focus on the deposit, then Ctrl+Z.
  Click(depositRow(), DateField);
  const Bytes beforeImport = File();
  const std::vector<std::string> importsBefore = account.sidecars.of(SidecarKind::Imports).records;
  const std::string statement = folder.Path("statement.ofx");
  const std::string ofx = StatementAfterTheChecks(30);
  testing::WriteBytes(statement, Bytes(ofx.begin(), ofx.end()));
  bank::ScriptedOpenFile openFile;
  openFile.answer = statement;
  bank::ScriptedDialogs importDialogs;
  bank::ImportCommand importer;
  bank::ImportPorts ports{alerts, files, openFile, importDialogs, dates, dataFile, "",
                          [this](const std::vector<TransactionNode*>& added) { reg->ShowImported(added); }};
  ASSERT_TRUE(reg->CheckBeforeCommand());
  ASSERT_EQ(importer.Run(account, ports).size(), 30u);
  EXPECT_EQ(Cell(FocusedRow(), DescriptionField), "PAYEE 0");
  const Bytes imported = File();
  const std::string importsPath = SidecarPath(path, SidecarKind::Imports);
  const Bytes importsImported = ReadBytes(importsPath);
  ASSERT_FALSE(importsImported.empty());
  EXPECT_EQ(undo.UndoMenuText(), "&Undo Import (30 transactions)\tCtrl+Z");

  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(File(), beforeImport);
  EXPECT_EQ(account.sidecars.of(SidecarKind::Imports).records, importsBefore);
  const Bytes importsNow = ReadBytes(importsPath);
  EXPECT_EQ(std::string(importsNow.begin(), importsNow.end()),
            "Tallyfold imports 1\nend 0 91a76abef5b99309\n");  // remembering no import
  ExpectSound("after the import's undo");
  EXPECT_EQ(undo.RedoMenuText(), "&Redo Import (30 transactions)\tCtrl+Y");
  ASSERT_TRUE(undo.Redo());
  EXPECT_EQ(File(), imported);
  EXPECT_EQ(ReadBytes(importsPath), importsImported);
  ExpectSound("after the import's redo");
}

// Commands that save with the focus on a record the file holds out of order: the step is
// what the command changed, named by it, and the record stays where it is.
TEST_F(UndoTest, ACommandSavedBesideARecordOutOfOrderChangesOnlyWhatItNames) {
  struct CommandCase {
    const char* name;  // the step's name in the Edit menu
    std::function<void(UndoTest&)> act;
  };
  const std::vector<CommandCase> cases = {
      {"Rename",
       [](UndoTest& t) {
         t.dialogs.Next({TypeInto(RenameField, "Savings"), PressButton(OkButton)});
         t.commands.RenameAccount();
       }},
      {"Account Information",
       [](UndoTest& t) {
         const AccountInfoFields before = t.account.info;
         t.account.info[AccountInfoPhone] = "555-0100";
         t.commands.SaveAccountInformation(before);
       }},
      {"Delete Transaction",
       [](UndoTest& t) {
         // Check 37, below the deposit's day: the focus then goes to Check 36.
         t.Click(t.FocusedRow() + 2, DateField);
         t.commands.DeleteTransaction();
         EXPECT_EQ(t.Cell(t.FocusedRow(), DescriptionField), "Check 36");
       }},
  };
  for (const CommandCase& step : cases) {
    SCOPED_TRACE(step.name);
    OpenUndoable(ChecksWithADepositBeforeItsDaysCheck(), ViewFilter::All);
    int depositRow = -1;
    for (int row = 0; row <= reg->lastShownRow(); ++row) {
      if (Cell(row, DescriptionField) == "Pay") depositRow = row;
    }
    ASSERT_GE(depositRow, 0);
    Click(depositRow, DateField);
    const Bytes before = File();
    step.act(*this);
    ExpectSound("after the command");
    EXPECT_EQ(undo.UndoMenuText(), std::string("&Undo ") + step.name + "\tCtrl+Z");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(File(), before);
    reg->CloseRegister();
  }
}

}  // namespace
}  // namespace tallyfold
