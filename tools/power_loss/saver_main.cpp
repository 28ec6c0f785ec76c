// tallyfold-power-saver: saves the account, its information file and the options over and
// over in a folder, through the program's own save code and file port, until it is killed:
// either the edit and options saves themselves, alternating between versions A and B, or one
// of the program's commands (--command: undo, import, rename, sheet, password) run back and
// forth through the register, the dialogs and the commands as the program wires them.
//
//   tallyfold-power-saver FOLDER [--start G] [--cycles N] [--kinds account,info,options]
//                          [--command NAME] [--in-place yes]
//
// It starts as the program does (loads the options, the account and its information), prints
// "ready" on standard output, then runs save cycles with generations G, G+1, ...: the account
// and its information file through SaveAccount, then the options through SaveOptions. With
// --command a cycle is one run of the command, which takes the files from one of the kind's
// two states to the other (command_kinds.h); its saves are numbered so that an even
// generation writes state 0 and an odd one state 1. Each temporary file it creates and each
// file it puts in place is reported, with the generation and the command that saved it, in
// FOLDER/saver.log, one write per line, so the harness knows after a kill which saves had
// begun and which had finished. With --cycles it ends after N cycles and prints
// "done N <microseconds>". --in-place yes makes its saves write over the files themselves,
// a fault the harness must report.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "command_kinds.h"
#include "desk.h"
#include "quiet_ports.h"
#include "store/account_file.h"
#include "store/options.h"
#include "store/safe_file_writer.h"
#include "values/dates.h"
#include "versions.h"

using namespace tallyfold;
using namespace tallyfold::power_loss;

namespace {

// Passes everything to the real file system and reports the two moments that matter: a
// temporary file created, and a file put in its target's place.
class ReportingFileSystem final : public platform::FileSystem {
 public:
  ReportingFileSystem(platform::FileSystem& real, const Layout& layout,
                      platform::FileHandle& log)
      : m_real(real), m_layout(layout), m_log(log) {}

  bool reporting = false;
  std::uint32_t generation = 0;
  std::string command = "edit";  // what the log names as the command that saves
  int commits = 0;
  // The fault the harness must catch: the files are written in place, as a naive save would,
  // instead of through a temporary file.
  bool inPlace = false;

  std::unique_ptr<platform::FileHandle> Open(const std::string& path, platform::FileAccess access,
                                             platform::FileShare share,
                                             platform::FileDisposition disposition) override {
    const std::optional<Kind> kind = TempKind(path);
    const bool redirect = inPlace && kind.has_value() && reporting;
    auto handle = m_real.Open(redirect ? PathFor(m_layout, *kind) : path, access, share,
                              disposition);
    if (handle != nullptr && disposition == platform::FileDisposition::CreateAlways &&
        kind.has_value()) {
      Report("begin", *kind);
    }
    return handle;
  }
  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    const bool redirected = inPlace && reporting && TempKind(source).has_value();
    if (!redirected && !m_real.ReplaceAtomically(source, target)) return false;
    for (Kind kind : AllKinds) {
      if (target == PathFor(m_layout, kind)) Report("commit", kind);
    }
    ++commits;
    return true;
  }
  bool SetNormalAttributes(const std::string& path) override {
    return m_real.SetNormalAttributes(path);
  }
  bool Exists(const std::string& path) override { return m_real.Exists(path); }
  bool IsFolder(const std::string& path) override { return m_real.IsFolder(path); }
  bool RemoveFile(const std::string& path) override { return m_real.RemoveFile(path); }
  bool CreateFolder(const std::string& path) override { return m_real.CreateFolder(path); }
  std::uint32_t LastError() const override { return m_real.LastError(); }

 private:
  std::optional<Kind> TempKind(const std::string& path) const {
    for (Kind kind : AllKinds) {
      if (path == SafeFileWriter::TempPathFor(PathFor(m_layout, kind))) return kind;
    }
    return std::nullopt;
  }

  void Report(const char* what, Kind kind) {
    if (!reporting) return;
    const std::string line = std::string(what) + ' ' + KindName(kind) + ' ' +
                             std::to_string(generation) + ' ' + command + '\n';
    if (!m_log.Write(line.data(), line.size())) {
      std::fprintf(stderr, "tallyfold-power-saver: the log cannot be written\n");
      std::exit(5);
    }
  }

  platform::FileSystem& m_real;
  const Layout& m_layout;
  platform::FileHandle& m_log;
};

[[noreturn]] void Fatal(const std::string& what) {
  std::fprintf(stderr, "tallyfold-power-saver: %s\n", what.c_str());
  std::exit(3);
}

void NoMessages(const RecordingAlerts& alerts, const char* during) {
  if (!alerts.shown.empty()) Fatal(std::string(during) + " showed \"" + alerts.shown.front() + "\"");
}

int Usage() {
  std::fprintf(stderr,
               "usage: tallyfold-power-saver FOLDER [--start G] [--cycles N] "
               "[--kinds account,info,options] [--command NAME] [--in-place yes]\n");
  return 2;
}


// The saves of one of the program's commands, back and forth between the kind's two states.
int RunCommand(const CommandKind& kind, ReportingFileSystem& files, const Layout& layout,
               std::uint32_t start, std::uint64_t cycles) {
  std::string problem;
  const TwoStates states = ReferenceStates(layout, kind, problem);
  if (!problem.empty()) Fatal("in memory, " + problem);
  std::uint32_t next = start;
  const BeforeSave beforeSave = [&](int state, const char* command) {
    files.generation = next + (next % 2 == static_cast<std::uint32_t>(state) ? 0 : 1);
    next = files.generation + 1;
    files.command = command;
  };
  files.reporting = true;
  if (!files.Exists(layout.accountPath)) {
    Desk creator(files, layout);
    beforeSave(0, "create");
    CreateFirstState(creator);
    NoMessages(creator.alerts, "making the first files");
  }
  Desk desk(files, layout);
  if (!desk.Start()) Fatal("the account does not open");
  NoMessages(desk.alerts, "opening the account");
  int state = StateOnDisk(layout, states);
  if (state < 0) Fatal("the files are in neither state of " + std::string(kind.name));
  state = kind.prepare(desk, state, beforeSave);
  NoMessages(desk.alerts, "getting ready");
  if (StateOnDisk(layout, states) != state) Fatal("getting ready left the files in another state");
  std::fputs("ready\n", stdout);
  std::fflush(stdout);

  const auto began = std::chrono::steady_clock::now();
  for (std::uint64_t cycle = 0; cycles == 0 || cycle < cycles; ++cycle) {
    beforeSave(1 - state, kind.leaves[state]);
    const int commitsBefore = files.commits;
    const std::string caption = kind.step(desk, state);
    const bool told = caption.empty() ? desk.alerts.shown.empty()
                                      : desk.alerts.shown.size() == 1 &&
                                            desk.alerts.shown[0].rfind(caption + ":", 0) == 0;
    if (!told) {
      Fatal(std::string(kind.leaves[state]) + " showed " +
            (desk.alerts.shown.empty() ? "nothing" : "\"" + desk.alerts.shown.front() + "\""));
    }
    if (files.commits == commitsBefore) Fatal(std::string(kind.leaves[state]) + " saved nothing");
    desk.alerts.shown.clear();
    state = 1 - state;
  }
  const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - began);
  std::printf("done %llu %lld\n", static_cast<unsigned long long>(cycles),
              static_cast<long long>(spent.count()));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const Layout layout = MakeLayout(argv[1]);
  std::uint32_t start = 0;
  std::uint64_t cycles = 0;
  bool save[KindCount] = {true, true, true};
  bool inPlace = false;
  const CommandKind* command = nullptr;
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--start") {
      start = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (option == "--cycles") {
      cycles = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--in-place") {
      inPlace = value == "yes";
    } else if (option == "--command") {
      command = FindCommandKind(value);
      if (command == nullptr) return Usage();
    } else if (option == "--kinds") {
      for (bool& s : save) s = false;
      std::size_t from = 0;
      while (from <= value.size()) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::optional<Kind> kind = KindFromName(value.substr(from, comma - from));
        if (!kind.has_value()) return Usage();
        save[static_cast<int>(*kind)] = true;
        from = comma + 1;
      }
    } else {
      return Usage();
    }
  }
  const bool saveAccount = save[static_cast<int>(Kind::Account)];
  const bool saveInfo = save[static_cast<int>(Kind::Info)];
  const bool saveOptions = save[static_cast<int>(Kind::Options)];

  platform::FileSystem& system = platform::SystemFileSystem();
  for (const std::string& folder : {layout.root, layout.dataFolder, layout.optionsFolder}) {
    if (!system.IsFolder(folder) && !system.CreateFolder(folder)) Fatal("cannot create " + folder);
  }
  std::unique_ptr<platform::FileHandle> log =
      system.Open(layout.logPath, platform::FileAccess::ReadWrite, platform::FileShare::ShareRead,
                  platform::FileDisposition::OpenAlways);
  std::int64_t logEnd = 0;
  if (log == nullptr || !log->Seek(0, platform::SeekOrigin::End, logEnd)) {
    Fatal("cannot open " + layout.logPath);
  }
  ReportingFileSystem files(system, layout, *log);
  files.inPlace = inPlace;
  if (command != nullptr) return RunCommand(*command, files, layout, start, cycles);

  // Start as the program starts: the options, then the most recent account and its sheet.
  RecordingAlerts alerts;
  StillClock clock;
  DateConverter dates(clock, alerts);
  GenerationCrypto crypto;
  OptionsFile options(files, alerts, crypto, dates);
  options.LoadOptions(layout.optionsPath, layout.dataFolder);
  NoMessages(alerts, "loading the options");

  AccountState account;
  DataFile file(files, alerts);
  if (files.Exists(layout.accountPath)) {
    if (!LoadAccount(layout.accountPath, account.header, account.list, file, alerts)) {
      Fatal("the account does not load");
    }
  } else {
    FillAccount(account, start);
  }
  NoMessages(alerts, "loading the account");
  account.accountOpen = true;
  account.currentAccountPath = layout.accountPath;
  AccountInfoFile(files, account.info).LoadSaved(layout.accountPath);
  account.writtenInfo = account.info;
  account.writtenInfoPath = layout.accountPath;

  // The versions' records are built once, here, so the first cycle after "ready" is like the rest.
  (void)AccountRecordsFor(0);
  (void)AccountRecordsFor(1);
  std::fputs("ready\n", stdout);
  std::fflush(stdout);

  const auto began = std::chrono::steady_clock::now();
  files.reporting = true;
  for (std::uint64_t cycle = 0; cycles == 0 || cycle < cycles; ++cycle) {
    const auto generation = static_cast<std::uint32_t>(start + cycle);
    files.generation = generation;
    files.command = "edit";
    if (saveAccount) {
      FillAccount(account, generation);
      if (saveInfo) account.info = InfoFieldsFor(generation);
      if (!SaveAccount(account, file, alerts)) Fatal("SaveAccount failed");
      if (saveInfo && account.writtenInfo != account.info) Fatal("the information was not saved");
    } else if (saveInfo) {
      account.info = InfoFieldsFor(generation);
      if (!AccountInfoFile(files, account.info).Save(layout.accountPath)) {
        Fatal("the information was not saved");
      }
    }
    if (saveOptions) {
      files.command = "options";
      const OptionsVersion version = OptionsFor(layout, generation);
      if (!ApplyOptions(options, dates, crypto, version, generation)) Fatal("no password digest");
      if (!options.SaveOptions(version.recentAccount)) Fatal("SaveOptions failed");
    }
    NoMessages(alerts, "a save");
  }
  const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - began);
  std::printf("done %llu %lld\n", static_cast<unsigned long long>(cycles),
              static_cast<long long>(spent.count()));
  std::fflush(stdout);
  return 0;
}
