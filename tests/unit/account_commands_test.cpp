// The account commands as a person uses them, through fake dialogs and a fake grid: the
// start-up choice, creating and reopening an account, deleting accounts, new and deleted
// transactions.
#include "accounts/account_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "accounts/account_dialogs.h"
#include "register/register_layout.h"
#include "dialogs/dialog_templates.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FakeCrypto;
using testing::FakeGrid;
using testing::FixedClock;
using testing::MakeRecord;
using testing::PressButton;
using testing::ScriptedDialogRunner;
using testing::SelectItem;
using testing::TempFolder;
using testing::TypeInto;

class AccountCommandsTest : public ::testing::Test {
 protected:
  TempFolder folder;
  FakeAlerts alerts;
  FakeCrypto crypto;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  platform::FileSystem& files = platform::SystemFileSystem();
  DataLocations locations;
  OptionsFile options{files, alerts, crypto, dates};
  AccountState account;
  DataFile dataFile{files, alerts};
  FakeGrid grid;
  RegisterController register_{grid, alerts, dates, account, dataFile, {}};
  ScriptedDialogRunner dialogs;
  std::vector<int> introAnswers;
  int quits = 0;
  std::string title;
  AccountCommands commands{account, register_, dataFile, alerts, dates, dialogs, locations,
                           options, crypto, Hooks()};

  AccountCommandHooks Hooks() {
    AccountCommandHooks hooks;
    // With no answers left the screen is cancelled, so a command that keeps coming back to it ends
    // instead of looping.
    hooks.runIntroScreen = [this] {
      if (introAnswers.empty()) return static_cast<int>(IdCancel);
      const int answer = introAnswers.front();
      introAnswers.erase(introAnswers.begin());
      return answer;
    };
    hooks.quitProgram = [this] { ++quits; };
    // The name is read from the header at the time of the call, so a title checked after a rename
    // shows whether the header had already changed.
    hooks.updateTitle = [this](bool withAccount) {
      title = withAccount ? "Tallyfold - [" + std::string(FieldText(account.header.accountName)) + "]"
                          : "Tallyfold";
    };
    return hooks;
  }

  // The locations come first: the options path and the data folder are both asked of them.
  void SetUp() override {
    ASSERT_TRUE(locations.Initialize(folder.root().string(), files));
    options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
  }

  // Queues the three create dialogs in the order they open: name, balance, date. They share one
  // edit id, so the order of the scripts is all that tells them apart.
  void ScriptCreate(const std::string& name, const std::string& balance, const std::string& date) {
    dialogs.Next({TypeInto(IdEntryEdit, name), PressButton(IdOk)});
    dialogs.Next({TypeInto(IdEntryEdit, balance), PressButton(IdOk)});
    dialogs.Next({TypeInto(IdEntryEdit, date), PressButton(IdOk)});
  }

  // Puts an account straight into a slot without the commands, so nothing is opened and no dialog
  // is used. The path returned can be set as pendingAccountPath.
  std::string WriteAccount(int slot, const std::string& name,
                           const std::vector<TransactionRecord>& records) {
    const std::string path = locations.AccountSlot(slot);
    testing::WriteBytes(path, testing::AccountBytes(testing::MakeHeader(name), records));
    return path;
  }

  // The texts in the order shown; comparing the whole list also catches an extra message.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Alert& box : alerts.shown) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(AccountCommandsTest, FirstStartCreatesAnAccountWithItsOpeningBalance) {
  introAnswers = {IdOpenExistingAccount, IdOpenMostRecentAccount, IdCreateNewAccount};
  ScriptCreate("Household", "1,000.00", "12/1/26");
  commands.StartupChoice();

  ASSERT_TRUE(account.accountOpen);
  EXPECT_EQ(Texts(), (std::vector<std::string>{dialogs::NoAccountToOpenText,
                                               dialogs::NoAccountToOpenText,
                                               dialogs::CreateAccountNotice}));
  EXPECT_EQ(alerts.shown[1].caption, "Most Recently Used Account");
  EXPECT_EQ(account.currentAccountPath, locations.AccountSlot(1));
  EXPECT_EQ(title, "Tallyfold - [Household]");

  // The file: the header and the opening-balance record; the register: one blank row.
  const auto bytes = testing::ReadBytes(locations.AccountSlot(1));
  ASSERT_EQ(bytes.size(), 256u);
  TransactionRecord opening;
  std::memcpy(&opening, bytes.data() + 128, sizeof opening);
  EXPECT_EQ(opening.mark[0], 'R');
  EXPECT_EQ(FieldText(opening.description), "OPENING BALANCE");
  EXPECT_EQ(FieldText(opening.dateKey), "20261201");
  EXPECT_EQ(opening.deposit, 1000.0);
  EXPECT_EQ(account.list.view, ViewFilter::Current);
  EXPECT_EQ(register_.lastShownRow(), 0);
  EXPECT_EQ(grid.Text(layout::OpeningBalanceId - layout::FirstGridId), "1,000.00");
  EXPECT_TRUE(testing::FileExists(InfoFilePath(locations.AccountSlot(1))));
}

TEST_F(AccountCommandsTest, TheStartingBalanceIsTheOpeningRecordsDepositOrPayment) {
  const struct {
    const char* typed;
    double deposit;
    double payment;
    const char* opening;  // the Opening Balance box
  } cases[] = {
      {"1,000.00", 1000.0, 0.0, "1,000.00"},
      {"-250.00", 0.0, 250.0, "-250.00"},
      {"-9,999,999.99", 0.0, 9999999.99, "-9,999,999.99"},
      {"0.00", 0.0, 0.0, "0.00"},
      {"-", 0.0, 0.0, "0.00"},  // a minus alone reads as zero, never as a negative zero
      {"-.", 0.0, 0.0, "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::filesystem::remove(locations.AccountSlot(1));
    ScriptCreate("Household", c.typed, "12/1/26");
    commands.CreateAccount();
    ASSERT_TRUE(account.accountOpen);
    const auto bytes = testing::ReadBytes(locations.AccountSlot(1));
    ASSERT_EQ(bytes.size(), 256u);
    AccountHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    TransactionRecord opening;
    std::memcpy(&opening, bytes.data() + 128, sizeof opening);
    // Copies: the packed header's double is not aligned for a reference.
    const double starting = header.startingBalance;
    const double deposit = opening.deposit;
    const double payment = opening.payment;
    EXPECT_EQ(deposit, c.deposit);
    EXPECT_EQ(payment, c.payment);
    EXPECT_EQ(starting, c.deposit - c.payment);
    for (double stored : {starting, deposit, payment}) {
      if (stored == 0.0) { EXPECT_FALSE(std::signbit(stored)); }
    }
    EXPECT_EQ(grid.Text(layout::OpeningBalanceId - layout::FirstGridId), c.opening);
    EXPECT_EQ(grid.Text(layout::EndingBalanceId - layout::FirstGridId), c.opening);
  }
}

TEST_F(AccountCommandsTest, OpeningAnAccountBeyondTheDisplaySaysSo) {
  const struct {
    const char* what;
    bool reconciled;  // the large deposit
    const char* message;
  } cases[] = {
      {"the opening balance", true,
       "The opening balance will be too large to display correctly. This transaction with this "
       "amount cannot be reconciled (R)."},
      {"the ending balance", false, "The ending balance will be too large to display correctly."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    // 9,500,000 + 600,000 = 10,100,000, one digit more than the box can show. A reconciled deposit
    // counts in the opening balance. Otherwise that stays at 9,500,000 and the ending balance
    // alone is too large, 10,099,300 after the rent below.
    std::vector<TransactionRecord> records = {
        MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 9500000.0, true),
        MakeRecord(2026, 11, 2, "", "Inheritance", 0, 600000.0, c.reconciled)};
    // Only reconciled records: the ending balance is the opening one.
    if (!c.reconciled) records.push_back(MakeRecord(2026, 11, 3, "", "Rent", 700.0, 0));
    WriteAccount(1, "Everyday", records);
    // OpenAccount takes the path set here, so no chooser has to be scripted.
    commands.pendingAccountPath = locations.AccountSlot(1);
    commands.OpenAccount();
    ASSERT_TRUE(account.accountOpen);
    // One message per opening: in the first case the ending balance is too large as well, but it
    // is not reported separately.
    ASSERT_EQ(Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(alerts.shown[0].caption, "Data Entry Error");
    EXPECT_EQ(grid.Text(layout::EndingBalanceId - layout::FirstGridId), "*,***,***.**");
  }
}

TEST_F(AccountCommandsTest, CancelInAnyCreateDialogGoesBackToTheIntroScreen) {
  // Round 0 cancels the name, round 1 the balance, round 2 the date; the dialogs before the
  // cancelled one are answered with OK.
  for (int cancelled = 0; cancelled < 3; ++cancelled) {
    SCOPED_TRACE(cancelled);
    introAnswers = {IdCreateNewAccount, IdCancel};
    if (cancelled >= 1) dialogs.Next({TypeInto(IdEntryEdit, "A"), PressButton(IdOk)});
    if (cancelled >= 2) dialogs.Next({PressButton(IdOk)});
    dialogs.Next({PressButton(IdCancel)});
    commands.StartupChoice();
    EXPECT_FALSE(account.accountOpen);
    EXPECT_EQ(quits, cancelled + 1);  // the intro screen came back, and Quit ended it
    // No file may exist until the last dialog is accepted, so a cancel leaves the slot free.
    EXPECT_FALSE(testing::FileExists(locations.AccountSlot(1)));
    EXPECT_EQ(account.currentAccountPath, NewAccountMarker);
  }
}

TEST_F(AccountCommandsTest, TheMostRecentAccountOpensAtTheNextStart) {
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true),
                               MakeRecord(2026, 11, 3, "", "Paycheck", 0, 1500)});
  // No stored account yet: the folder itself is no account.
  introAnswers = {IdOpenMostRecentAccount, IdCancel};
  commands.StartupChoice();
  EXPECT_EQ(Texts(), std::vector<std::string>{dialogs::NoRecentAccountText});
  EXPECT_FALSE(account.accountOpen);

  ASSERT_TRUE(options.SaveOptions(locations.AccountSlot(1)));
  OptionsFile next(files, alerts, crypto, dates);
  next.LoadOptions(locations.OptionsPath(), locations.DataFolder());
  AccountCommands again(account, register_, dataFile, alerts, dates, dialogs, locations, next,
                        crypto, Hooks());
  introAnswers = {IdOpenMostRecentAccount};
  again.StartupChoice();
  ASSERT_TRUE(account.accountOpen);
  EXPECT_EQ(title, "Tallyfold - [Everyday]");
  EXPECT_EQ(grid.Text(3), "Paycheck");
  EXPECT_EQ(grid.Text(layout::EndingBalanceId - layout::FirstGridId), "2,000.00");
}

TEST_F(AccountCommandsTest, TheStartUpPasswordGuardsEveryChoice) {
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true)});
  ASSERT_TRUE(options.SetPassword("Sesame1"));
  // Two answers, because cancelling the password box returns to the intro screen, where the choice
  // is made again and the password is asked for again.
  introAnswers = {IdOpenExistingAccount, IdOpenExistingAccount};
  dialogs.Next({TypeInto(IdPasswordEdit, "wrong"), PressButton(IdOk)});
  dialogs.Next({PressButton(IdRetry)});
  dialogs.Next({PressButton(IdCancel)});  // back to the intro screen
  dialogs.Next({TypeInto(IdPasswordEdit, "Sesame1"), PressButton(IdOk)});
  dialogs.Next({PressButton(IdOk)});  // the chooser: the first account
  commands.StartupChoice();
  EXPECT_TRUE(account.accountOpen);
  ASSERT_GE(dialogs.runs.size(), 5u);
  // runs[0] is the password box with the wrong entry, so the dialog after it must be the refusal.
  EXPECT_EQ(dialogs.runs[1].templateIndex, PasswordIncorrectDialog);

  // Quit in "Password Incorrect" ends the program and opens nothing.
  register_.CloseRegister();
  // The register was closed first, or the account from the first half would still count as open in
  // the check below.
  introAnswers = {IdOpenExistingAccount};
  dialogs.Next({TypeInto(IdPasswordEdit, "wrong"), PressButton(IdOk)});
  dialogs.Next({PressButton(IdCancel)});
  commands.StartupChoice();
  EXPECT_FALSE(account.accountOpen);
  // One quit in total: cancelling the password box in the first half went back to the intro screen
  // and did not quit.
  EXPECT_EQ(quits, 1);
}

TEST_F(AccountCommandsTest, AnEmptyStartUpPasswordIsAWrongOne) {
  // OK with nothing typed is checked like any entry: "Password Incorrect" offers Retry or
  // Quit, and no message about the length comes first.
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true)});
  ASSERT_TRUE(options.SetPassword("Sesame1"));
  introAnswers = {IdOpenExistingAccount};
  dialogs.Next({PressButton(IdOk)});
  dialogs.Next({PressButton(IdCancel)});  // Quit
  commands.StartupChoice();

  // Exactly two dialogs: without the password the choice must not reach the chooser.
  ASSERT_EQ(dialogs.runs.size(), 2u);
  EXPECT_EQ(dialogs.runs[0].templateIndex, PasswordDialog);
  EXPECT_EQ(dialogs.runs[1].templateIndex, PasswordIncorrectDialog);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_FALSE(account.accountOpen);
  EXPECT_EQ(quits, 1);
}

TEST_F(AccountCommandsTest, DeletingTheOpenAccountOffersTheShorterChoice) {
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true)});
  WriteAccount(2, "Sample", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 10, true)});
  commands.pendingAccountPath = locations.AccountSlot(1);
  commands.OpenAccount();
  ASSERT_TRUE(account.accountOpen);

  // The sample first: the open account stays open.
  dialogs.Next({SelectItem(IdAccountList, 1), PressButton(IdOk)});
  // Each deletion takes two dialogs: the chooser, then the confirmation.
  dialogs.Next({PressButton(IdOk)});
  commands.DeleteAccount();
  EXPECT_FALSE(testing::FileExists(locations.AccountSlot(2)));
  EXPECT_TRUE(account.accountOpen);

  // Slot 1 is now the only account left, so the chooser's first selection is the open one.
  dialogs.Next({PressButton(IdOk)});
  dialogs.Next({PressButton(IdOk)});
  dialogs.Next({PressButton(IdCancel)});  // the account choice: Quit
  commands.DeleteAccount();
  EXPECT_FALSE(testing::FileExists(locations.AccountSlot(1)));
  EXPECT_FALSE(testing::FileExists(InfoFilePath(locations.AccountSlot(1))));
  EXPECT_FALSE(account.accountOpen);
  EXPECT_EQ(dialogs.runs.back().templateIndex, AccountChoiceDialog);
  // Cleared along with the file, so the next start does not look for a deleted account.
  EXPECT_EQ(options.MostRecentAccount(), "");
  EXPECT_EQ(quits, 1);
}

TEST_F(AccountCommandsTest, NewAndDeletedTransactions) {
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true),
                               MakeRecord(2026, 11, 3, "", "Paycheck", 0, 1500),
                               MakeRecord(2026, 11, 5, "1", "Rent", 700, 0)});
  commands.pendingAccountPath = locations.AccountSlot(1);
  commands.OpenAccount();
  ASSERT_EQ(register_.lastShownRow(), 1);

  // New Transaction on row 0 inserts above it, with the focus in the new row's date.
  register_.SetFocusToRecordAndField(0, 3, -1, -1);
  commands.NewTransaction();
  EXPECT_EQ(grid.Text(3), "");
  EXPECT_EQ(grid.Text(7 + 3), "Paycheck");
  EXPECT_EQ(grid.focused, 1);
  EXPECT_TRUE(account.unsavedChanges);

  // On a row with an empty date nothing is inserted.
  const std::size_t records = account.list.size();
  commands.NewTransaction();
  EXPECT_EQ(account.list.size(), records);
}

// An information file held by another program when the account opens: the user is told once,
// and the file is not written over by any save until the account is opened again.
TEST_F(AccountCommandsTest, AnInformationFileThatCannotBeReadIsLeftUntilTheNextOpening) {
  const std::string path =
      WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true)});
  const std::string infoPath = InfoFilePath(path);
  AccountInfoFields stored = {"First Harbor Bank", "", "", "0042", "", "", ""};
  ASSERT_TRUE(AccountInfoFile(files, stored).Save(path));
  const std::vector<unsigned char> before = testing::ReadBytes(infoPath);
  {
    auto held = files.Open(infoPath, platform::FileAccess::ReadWrite,
                           platform::FileShare::Exclusive, platform::FileDisposition::OpenExisting);
    ASSERT_NE(held, nullptr);
    commands.pendingAccountPath = path;
    commands.OpenAccount();
  }
  ASSERT_TRUE(account.accountOpen);
  EXPECT_EQ(alerts.OnlyText(), "Tallyfold could not read the account information file " +
                                   infoPath + ". It is left as it is.");
  EXPECT_EQ(alerts.OnlyCaption(), "Tallyfold");
  EXPECT_EQ(account.info, AccountInfoFields{});

  // Saves of the account, with the sheet edited or not, leave the file alone and say nothing.
  alerts.shown.clear();
  *account.list.AppendBlank()->record = MakeRecord(2026, 12, 2, "7", "Rent", 700, 0);
  EXPECT_TRUE(SaveAccount(account, dataFile, alerts));
  account.info[AccountInfoPhone] = "555-0100";
  EXPECT_TRUE(SaveAccount(account, dataFile, alerts));
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(testing::ReadBytes(infoPath), before);

  // The next opening reads it.
  commands.pendingAccountPath = path;
  commands.OpenAccount();
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(account.info, stored);
  EXPECT_FALSE(account.infoUnreadable);
}

TEST_F(AccountCommandsTest, DeletingTheOnlyRecordIsRefused) {
  // Not reconciled, so the record is visible and can be the one the command acts on.
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "Only", 0, 5)});
  commands.pendingAccountPath = locations.AccountSlot(1);
  commands.OpenAccount();
  alerts.shown.clear();
  commands.DeleteTransaction();
  EXPECT_EQ(alerts.OnlyText(), dialogs::LastTransactionText);
  EXPECT_EQ(account.list.size(), 1u);
}

TEST_F(AccountCommandsTest, RenameChangesTheNameNotTheFile) {
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true)});
  commands.pendingAccountPath = locations.AccountSlot(1);
  commands.OpenAccount();
  dialogs.Next({TypeInto(IdRenameNewName, ""), PressButton(IdOk), TypeInto(IdRenameNewName, "Joint"),
                PressButton(IdOk)});
  commands.RenameAccount();
  EXPECT_EQ(title, "Tallyfold - [Joint]");
  EXPECT_EQ(dialogs.runs.back().textsWhenOpened[IdRenameOldName], "Everyday");
  AccountHeader header{};
  TransactionList list;
  ASSERT_TRUE(LoadAccount(locations.AccountSlot(1), header, list, dataFile, alerts));
  EXPECT_EQ(FieldText(header.accountName), "Joint");
}

// The Open and Delete lists are in order of the accounts' names, as a person looks for one,
// capitals or not; each name still opens its own file.
TEST_F(AccountCommandsTest, TheAccountListsAreSortedByNameWithoutRegardToCase) {
  const TransactionRecord opening = MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 5, true);
  WriteAccount(1, "zeta", {opening});
  WriteAccount(SampleAccountSlot, "Sample", {opening});
  WriteAccount(3, "alpha", {opening});
  WriteAccount(4, "Beta", {opening});
  WriteAccount(5, "beta", {opening});
  dialogs.Next({SelectItem(IdAccountList, 1), PressButton(IdOk)});
  commands.OpenAccount();
  ASSERT_EQ(dialogs.runs.size(), 1u);
  EXPECT_EQ(dialogs.runs[0].dialog.lists.at(IdAccountList),
            (std::vector<std::string>{"alpha", "Beta", "beta", "Sample", "zeta"}));
  EXPECT_EQ(account.currentAccountPath, locations.AccountSlot(4));

  dialogs.Next({SelectItem(IdAccountList, 4), PressButton(IdCancel)});
  commands.DeleteAccount();
  ASSERT_EQ(dialogs.runs.size(), 2u);
  EXPECT_EQ(dialogs.runs[1].dialog.lists.at(IdAccountList), dialogs.runs[0].dialog.lists.at(IdAccountList));
  EXPECT_TRUE(alerts.shown.empty());
}

// The disk-ready check before the Open list looks at the program's own folder: a current
// folder left by a dialog on a drive since removed does not stop it, a program folder gone
// does.
TEST_F(AccountCommandsTest, TheDiskReadyCheckLooksAtTheProgramsFolderNotTheCurrentOne) {
  WriteAccount(1, "Everyday", {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 5, true)});
  const std::filesystem::path kept = std::filesystem::current_path();
  const std::filesystem::path gone = folder.root() / "removed-stick";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  // Windows keeps a current folder from being removed; elsewhere it goes from under us.
  std::error_code notRemoved;
  std::filesystem::remove(gone, notRemoved);
  dialogs.Next({PressButton(IdCancel)});
  commands.OpenAccount();
  std::filesystem::current_path(kept);
  EXPECT_TRUE(alerts.shown.empty());
  ASSERT_EQ(dialogs.runs.size(), 1u);
  EXPECT_EQ(dialogs.runs[0].templateIndex, OpenAccountDialog);

  ASSERT_TRUE(locations.Initialize((folder.root() / "never-there").string(), files));
  commands.OpenAccount();
  EXPECT_EQ(alerts.OnlyText(), "The disk is not ready.");
  EXPECT_EQ(dialogs.runs.size(), 1u);
}

// A program folder so deep that an account's path (its information file's with it) passes what
// Windows takes: such an account is not left out of the list without a word, and no new
// account is made where it could never be saved.
class DeepFolderAccountsTest : public AccountCommandsTest {
 protected:
  void SetUp() override {
    // 241 characters with the separator: CHECK1.CKB's path is 258, CHECK10.CKB's 259.
    const std::string base = folder.root().string() + std::string(1, platform::PathSeparator);
    const std::string program = base + std::string(240 - base.size(), 'd');
    ASSERT_TRUE(files.CreateFolder(program));
    ASSERT_TRUE(locations.Initialize(program, files));
    ASSERT_EQ(locations.AccountSlot(1).size(), 258u);
    ASSERT_EQ(locations.AccountSlot(11).size(), 259u);
    options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
  }
};

TEST_F(DeepFolderAccountsTest, AnAccountTooDeepForWindowsIsNamedAndNoneIsMadeThere) {
  const TransactionRecord opening = MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 5, true);
  WriteAccount(1, "Everyday", {opening});
  const std::string tooLong = WriteAccount(11, "Savings", {opening});
  dialogs.Next({PressButton(IdOk)});
  commands.OpenAccount();
  ASSERT_EQ(dialogs.runs.size(), 1u);
  EXPECT_EQ(dialogs.runs[0].dialog.lists.at(IdAccountList), std::vector<std::string>{"Everyday"});
  EXPECT_EQ(alerts.OnlyText(), "Unable to open account " + tooLong + ".");
  EXPECT_EQ(account.currentAccountPath, locations.AccountSlot(1));

  // Slots 1 to 10 taken: the free ones left are too deep, which is said instead of the limit.
  for (int slot = 3; slot <= 10; ++slot) WriteAccount(slot, "A" + std::to_string(slot), {});
  std::filesystem::remove(tooLong);
  EXPECT_EQ(commands.FindFreeSlot(), "");
  alerts.shown.clear();
  dialogs.runs.clear();
  commands.CreateAccount();
  EXPECT_EQ(alerts.OnlyText(), locations.PathsTooLongMessage());
  EXPECT_NE(alerts.OnlyText().find("The accounts CHECK10.CKB to CHECK99.CKB cannot be created"),
            std::string::npos);
  EXPECT_EQ(alerts.OnlyCaption(), "Create New Account");
  EXPECT_TRUE(dialogs.runs.empty());
  EXPECT_FALSE(testing::FileExists(locations.AccountSlot(11)));
}

TEST_F(AccountCommandsTest, TheNinetyNinthAccountIsTheLast) {
  // Fills the slots a new account may use. The sample's slot is left empty, and still no free one
  // may be found.
  for (int slot = 1; slot < AccountSlotCount; ++slot) {
    if (slot != SampleAccountSlot) WriteAccount(slot, "A" + std::to_string(slot), {});
  }
  EXPECT_EQ(commands.FindFreeSlot(), "");
  commands.CreateAccount();
  EXPECT_EQ(alerts.OnlyText(),
            "You have reached the limit of 99 accounts. Delete an account before creating a new "
            "one.");
  EXPECT_EQ(alerts.OnlyCaption(), "Create New Account");
  // The limit is checked before the name dialog opens, so the user types nothing in vain.
  EXPECT_TRUE(dialogs.runs.empty());
}

}  // namespace
}  // namespace tallyfold

namespace tallyfold {
namespace {

// The tail record alone in row 0 (after paging to the end): deleting it shows the record the
// view had before it, one place earlier, never a hidden reconciled one.
TEST_F(AccountCommandsTest, DeletingTheTailShownInRowZeroStepsBackToAVisibleRecord) {
  std::vector<TransactionRecord> records = {
      MakeRecord(2026, 1, 1, "", "OPENING BALANCE", 0, 500, true)};
  for (int day = 1; day <= 19; ++day) {
    records.push_back(MakeRecord(2026, 2, day, "", "Item " + std::to_string(day), 1, 0));
  }
  records.push_back(MakeRecord(2026, 3, 1, "", "Cleared", 1, 0, true));  // hidden in Current
  records.push_back(MakeRecord(2026, 3, 2, "", "Last", 1, 0));
  WriteAccount(1, "Everyday", records);
  commands.pendingAccountPath = locations.AccountSlot(1);
  commands.OpenAccount();
  TransactionList& list = account.list;
  ASSERT_EQ(list.viewCount, 20);
  // Page to the end: the last record alone in row 0.
  list.topIndex = 19;
  list.LocateTop(19);
  register_.FillRows(list.topNode);
  register_.SetFocusToRecordAndField(0, 1, -1, -1);
  ASSERT_EQ(FieldText(list.rowNodes[0]->record->description), "Last");

  commands.DeleteTransaction();
  EXPECT_EQ(FieldText(list.topNode->record->description), "Item 19");
  EXPECT_EQ(list.topIndex, 18);
  EXPECT_LT(list.topIndex, list.viewCount);
  EXPECT_EQ(grid.Text(3), "Item 19");
  AccountHeader header{};
  TransactionList saved;
  ASSERT_TRUE(LoadAccount(locations.AccountSlot(1), header, saved, dataFile, alerts));
  EXPECT_EQ(saved.size(), records.size() - 1);
}

// The history descriptions complete from follows the account: a deleted transaction leaves
// it, and opening another account replaces it.
TEST_F(AccountCommandsTest, DeletingAndOpeningKeepTheDescriptionHistoryCurrent) {
  WriteAccount(1, "Everyday",
               {MakeRecord(2026, 1, 1, "", "OPENING BALANCE", 0, 500, true),
                MakeRecord(2026, 2, 1, "", "Power company", 20, 0),
                MakeRecord(2026, 2, 5, "117", "Power Co", 75.25, 0)});
  WriteAccount(2, "Savings", {MakeRecord(2026, 1, 1, "", "Interest", 0, 3)});
  commands.pendingAccountPath = locations.AccountSlot(1);
  commands.OpenAccount();
  // One reference for the whole test: it has to show each change without being fetched again.
  const DescriptionIndex& history = register_.Descriptions();
  // Both descriptions begin with "po", case ignored; the later transaction's wins.
  ASSERT_EQ(history.Complete("po"), "Power Co");
  EXPECT_EQ(history.HighestCheckNumber(), 117);

  // Row 1, because the reconciled opening record is hidden and Power company is in row 0.
  register_.SetFocusToRecordAndField(1, 1, -1, -1);  // Power Co
  commands.DeleteTransaction();
  EXPECT_EQ(history.Complete("po"), "Power company");
  EXPECT_EQ(history.Find("power company")->payment, 20.0);
  // 117 was the one check number in this account; with none left the answer is 0.
  EXPECT_EQ(history.HighestCheckNumber(), 0);

  commands.pendingAccountPath = locations.AccountSlot(2);
  commands.OpenAccount();
  // Nothing from the first account may remain, or its descriptions would be offered in the second.
  EXPECT_EQ(history.Complete("po"), std::nullopt);
  EXPECT_EQ(history.Complete("int"), "Interest");
}

}  // namespace
}  // namespace tallyfold
