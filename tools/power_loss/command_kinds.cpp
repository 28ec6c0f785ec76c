/*
 * Moves the account, information and options files back and forth between state 0 and state 1 with
 * real commands, and learns the bytes of both states by running the same commands in memory. A
 * table row's prepare runs once on an opened desk and says which state the files are in; its step
 * is then called with that state, which flips after each call. The files must exist before a desk
 * can open them, so CreateFirstState comes first. ReferenceStates does all this in memory, and
 * StateOnDisk compares real files with its result.
 */
#include "command_kinds.h"

#include "desk.h"
#include "register/row_texts.h"
#include "accounts/account_info_dialog.h"
#include "dialogs/dialog_templates.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::power_loss {
namespace {

using testing::PressButton;
using testing::TypeInto;

constexpr const char* RenamedName = "Power loss, renamed by the command";
constexpr const char* EditedDescription = "Retyped at the register";
constexpr std::uint32_t PasswordSalt = 200;  // + the state: each state's digest is known
const char* PasswordOf(int state) { return state == 0 ? "OldPass1" : "NewPass2"; }

// Goes through the port so that the statement lands in the file system the desk uses, be it in
// memory or on disk.
void WriteThroughPort(platform::FileSystem& files, const std::string& path, const std::string& text) {
  auto handle = files.Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive,
                           platform::FileDisposition::CreateAlways);
  if (handle != nullptr) {
    handle->Write(text.data(), text.size());
    handle->Close();
  }
}

// Twenty transactions after the account's last date, none of them in the register yet.
std::string Statement() {
  std::string text =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n";
  for (int i = 0; i < 20; ++i) {
    char line[160];
    // Every fifth line is positive and the rest negative: i = 1 gives 20240202 and -47.03, i = 5
    // gives 20240206 and 195.15. The day runs from 01 to 20, so each line has its own date.
    std::snprintf(line, sizeof line,
                  "<STMTTRN><DTPOSTED>202402%02d<TRNAMT>%s%d.%02d<NAME>STATEMENT LINE %02d</STMTTRN>\n",
                  1 + i, i % 5 == 0 ? "" : "-", 10 + i * 37, i * 3 % 100, i);
    text += line;
  }
  return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// The account back in its first state through an ordinary save, the register showing it.
void SaveFirstAccount(Desk& desk, const BeforeSave& beforeSave) {
  beforeSave(0, "edit");
  FillAccount(desk.account, 0, false);
  SaveAccount(desk.account, desk.dataFile, desk.alerts, -1);
  desk.ShowAccountAgain();
}

// Undo and Redo of an edit made at the register: the saver undoes and redoes it over and over.
int PrepareUndo(Desk& desk, int state, const BeforeSave& beforeSave) {
  // From state 1 the account is first saved back to state 0, so the edit starts from the original
  // description. Retype saves as it leaves the row, hence the call to beforeSave ahead of it and
  // the returned state 1.
  if (state == 1) SaveFirstAccount(desk, beforeSave);
  beforeSave(1, "edit");
  desk.Retype(0, DescriptionField, EditedDescription);
  return 1;
}
std::string StepUndo(Desk& desk, int from) {
  // State 1 is left by Undo, state 0 by Redo. The text in parentheses is returned as a caption
  // that no message carries, so ReferenceStates reports the step as a problem.
  if (!(from == 1 ? desk.undo.Undo() : desk.undo.Redo())) return "(nothing to undo or redo)";
  return "";
}

// File > Import of the statement, then Edit > Undo of the import.
int PrepareImport(Desk& desk, int state, const BeforeSave& beforeSave) {
  if (state == 1) SaveFirstAccount(desk, beforeSave);
  return 0;
}
std::string StepImport(Desk& desk, int from) {
  // State 1 holds the imported rows, and leaving it is an ordinary Undo.
  if (from == 1) return StepUndo(desk, from);
  bank::ImportPorts ports{desk.alerts,          desk.files, desk.statementDialog, desk.importDialogs,
                          desk.dates,           desk.dataFile, desk.layout.root};
  if (desk.importer.Run(desk.account, ports).empty()) return "(nothing imported)";
  desk.ShowAccountAgain();
  return bank::OpenStatementTitle;  // "20 transactions imported."
}

// For commands whose step picks its target from the state alone: they can begin in either state,
// so nothing is saved beforehand.
int AsItIs(Desk&, int state, const BeforeSave&) { return state; }

// Account > Rename, to the other name and back.
std::string StepRename(Desk& desk, int from) {
  const std::string name =
      from == 0 ? std::string(RenamedName) : std::string(FieldText(AccountHeaderFor(0).accountName));
  // The answers are queued before the command runs, because the command opens its dialog itself.
  desk.dialogs.Next({TypeInto(IdRenameNewName, name), PressButton(IdOk)});
  desk.commands.RenameAccount();
  return "";
}

// The "Checking Account Info" sheet with all seven fields retyped, then its save, as the main
// window runs it.
std::string StepSheet(Desk& desk, int from) {
  const AccountInfoFields fields = InfoFieldsFor(from == 0 ? 1 : 0);
  std::vector<testing::DialogStep> steps;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The edit controls have consecutive ids, so field 0 goes to IdInfoFirstEdit and field 6 to
    // IdInfoFirstEdit + 6.
    steps.push_back(TypeInto(IdInfoFirstEdit + static_cast<int>(i), fields[i]));
  }
  steps.push_back(PressButton(IdOk));
  desk.dialogs.Next(std::move(steps));
  AccountInfoDialog sheet(desk.account.info);
  desk.dialogs.RunModal(sheet);
  SaveAccount(desk.account, desk.dataFile, desk.alerts, desk.reg.focusedRow());
  return "";
}

// Options > Password Protect > Change Password, to the other password and back.
std::string StepPassword(Desk& desk, int from) {
  const int to = 1 - from;
  // Must be set before the command: going to state 1 uses 201, coming back uses 200, the value
  // CreateFirstState used. Otherwise the options file would not return to its first bytes.
  desk.crypto.generation = PasswordSalt + static_cast<std::uint32_t>(to);
  desk.dialogs.Next({TypeInto(IdPasswordEdit, PasswordOf(from)),
                     TypeInto(IdNewPasswordEdit, PasswordOf(to)), PressButton(IdOk)});
  // A second dialog asks for the new password again, so two sets of answers are queued in this
  // order.
  desk.dialogs.Next({TypeInto(IdPasswordEdit, PasswordOf(to)), PressButton(IdOk)});
  desk.passwords.PasswordCommand(ChangePasswordCommandId);
  return NewPasswordSetCaption;
}

FileState Snapshot(testing::MemoryFileSystem& files, const Layout& layout, const Desk& desk) {
  FileState state;
  for (Kind kind : AllKinds) state.bytes[static_cast<int>(kind)] = files.files[PathFor(layout, kind)];
  // Found by asking the options of the desk that ran the command: if state 1's password does not
  // verify, state 0's is recorded.
  state.password = desk.options.VerifyPassword(PasswordOf(1)) ? PasswordOf(1) : PasswordOf(0);
  return state;
}

std::string Shown(const RecordingAlerts& alerts) {
  std::string text;
  for (const std::string& box : alerts.shown) text += (text.empty() ? "\"" : ", \"") + box + "\"";
  return text;
}

}  // namespace

// In each row the first name is the command run from state 0. The undo row therefore starts with
// "redo", as its state 0 is the undone one.
const std::vector<CommandKind>& CommandKinds() {
  static const std::vector<CommandKind> kinds = {
      {"undo", {"redo", "undo"}, PrepareUndo, StepUndo},
      {"import", {"import", "undo"}, PrepareImport, StepImport},
      {"rename", {"rename", "rename"}, AsItIs, StepRename},
      {"sheet", {"sheet", "sheet"}, AsItIs, StepSheet},
      {"password", {"password", "password"}, AsItIs, StepPassword},
  };
  return kinds;
}

// The pointer leads into the static table, so it stays valid and is not the caller's to free. An
// unknown name gives null.
const CommandKind* FindCommandKind(const std::string& name) {
  for (const CommandKind& kind : CommandKinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

void CreateFirstState(Desk& desk) {
  WriteThroughPort(desk.files, desk.layout.statementPath, Statement());
  if (!desk.locations.Initialize(desk.layout.root, desk.files)) return;
  desk.options.LoadOptions(desk.locations.OptionsPath(), desk.locations.DataFolder());
  desk.crypto.generation = PasswordSalt;
  desk.options.SetPassword(PasswordOf(0));
  desk.options.SaveOptions(desk.layout.accountPath);
  // No open command has run here, so the account is marked open and given its path by hand before
  // the save.
  desk.account.accountOpen = true;
  desk.account.currentAccountPath = desk.layout.accountPath;
  FillAccount(desk.account, 0, false);
  desk.account.info = InfoFieldsFor(0);
  SaveAccount(desk.account, desk.dataFile, desk.alerts, -1);
}

TwoStates ReferenceStates(const Layout& layout, const CommandKind& kind, std::string& problem) {
  TwoStates states;
  testing::MemoryFileSystem files;
  files.folders[layout.root] = true;
  FileState first;
  {
    Desk creator(files, layout);
    CreateFirstState(creator);
    first = Snapshot(files, layout, creator);
  }
  Desk desk(files, layout);
  if (!desk.Start()) {
    problem = "the first state does not open: " + Shown(desk.alerts);
    return states;
  }
  int state = kind.prepare(desk, 0, [](int, const char*) {});
  // Two steps visit both states whichever comes first: undo starts at 1 and fills states[0], then
  // states[1]; import starts at 0 and fills them the other way round.
  for (int step = 0; step < 2 && problem.empty(); ++step) {
    desk.alerts.shown.clear();
    const std::string caption = kind.step(desk, state);
    state = 1 - state;
    // A step without a caption must show no message; otherwise exactly one, beginning with the
    // caption and a colon.
    const bool told = caption.empty() ? desk.alerts.shown.empty()
                                      : desk.alerts.shown.size() == 1 &&
                                            desk.alerts.shown[0].rfind(caption + ":", 0) == 0;
    if (!told) problem = std::string(kind.leaves[1 - state]) + " showed " + Shown(desk.alerts);
    states[state] = Snapshot(files, layout, desk);
  }
  if (!problem.empty()) return states;
  for (Kind file : AllKinds) {
    // Without an exact return to the first bytes, repeated runs would drift away from the two
    // known states.
    if (states[0].bytes[static_cast<int>(file)] != first.bytes[static_cast<int>(file)]) {
      problem = std::string("the commands do not bring the ") + KindName(file) +
                " file back to its first state (" +
                std::to_string(states[0].bytes[static_cast<int>(file)].size()) + " bytes where it had " +
                std::to_string(first.bytes[static_cast<int>(file)].size()) + ")";
    }
  }
  if (states[0].bytes == states[1].bytes) problem = "the commands change no file";
  return states;
}

int StateOnDisk(const Layout& layout, const TwoStates& states) {
  for (Kind kind : AllKinds) {
    const int k = static_cast<int>(kind);
    // A file that is the same in both states tells nothing, so the first one that differs decides
    // alone.
    if (states[0].bytes[k] == states[1].bytes[k]) continue;
    const std::vector<unsigned char> bytes = testing::ReadBytes(PathFor(layout, kind));
    if (bytes == states[0].bytes[k]) return 0;
    if (bytes == states[1].bytes[k]) return 1;
    return -1;
  }
  return -1;
}

}  // namespace tallyfold::power_loss
