// tallyfold-power-loss: kills the saver at random moments of its save cycle and checks after
// every kill that each file is exactly one whole save, A or B, and not older than the last
// save that finished. With --command NAME the saver runs one of the program's commands back
// and forth (command_kinds.h) and each file must be its old or its new state, whole.
//
//   tallyfold-power-loss [--kills N] [--seed S] [--max-delay-us U] [--kinds account,info,options]
//                        [--command undo|import|rename|sheet|password]
//                        [--folder DIR] [--saver PATH] [--calibration-cycles C]
//                        [--saver-in-place yes]
//
// Natively the kill is SIGKILL; in the Windows build it is TerminateProcess. The waits come
// from a seeded generator, so a run with the same seed kills at the same offsets after the
// saver is ready. Exit status 0 when no check failed, 1 when one did, 2 for a usage error or
// a saver that could not be run. --saver-in-place yes has the killed savers write their files
// in place instead of through a temporary file: a check of the check, which must fail.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "checker.h"
#include "child_process.h"
#include "store/safe_file_writer.h"
#include "versions.h"

using namespace tallyfold;
using namespace tallyfold::power_loss;

namespace {

struct Settings {
  std::uint64_t kills = 1000;
  std::uint64_t seed = 1;
  std::uint64_t maxDelayUs = 30000;
  bool kinds[KindCount] = {true, true, true};
  std::string folder = "power-loss-work";
  std::string saver;
  std::uint64_t calibrationCycles = 100;
  bool inPlace = false;  // the saver writes in place: the run must fail
  const CommandKind* command = nullptr;  // a run of one of the program's commands
};

std::string KindList(const Settings& settings) {
  std::string list;
  for (Kind kind : AllKinds) {
    if (!settings.kinds[static_cast<int>(kind)]) continue;
    if (!list.empty()) list += ',';
    list += KindName(kind);
  }
  return list;
}

// What one saver run reported in its log, per kind.
struct Reported {
  std::optional<std::uint32_t> lastBegin;
  std::optional<std::uint32_t> lastCommit;
  std::string lastBeginCommand;  // the command whose save began last
};

std::array<Reported, KindCount> ReadLog(const std::string& path, std::string& problem) {
  std::array<Reported, KindCount> reported{};
  std::ifstream in(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    if (lines.eof()) break;  // a line cut short by the kill has no newline; never a report
    std::istringstream words(line);
    std::string what, kindName, command;
    std::uint32_t generation = 0;
    words >> what >> kindName >> generation >> command;
    const std::optional<Kind> kind = KindFromName(kindName);
    if (!words || !kind.has_value() || (what != "begin" && what != "commit")) {
      problem = "the saver's log has a line \"" + line + "\"";
      continue;
    }
    Reported& r = reported[static_cast<int>(*kind)];
    if (what == "begin") {
      r.lastBegin = generation;
      r.lastBeginCommand = command;
    } else {
      if (r.lastBegin != generation) problem = "a commit without its begin: \"" + line + "\"";
      r.lastCommit = generation;
    }
  }
  return reported;
}

struct KindTally {
  std::uint64_t midSave = 0;            // its temporary file existed, made by this run
  std::uint64_t renamedUnreported = 0;  // put in place, killed before the report
  std::uint64_t advanced = 0;           // the kill found a newer save than before it
  std::uint64_t holdsA = 0;
  std::uint64_t holdsB = 0;
  std::uint64_t failures = 0;
};

// The kills that came during the saves of one command, whatever file it was saving.
struct CommandTally {
  std::uint64_t midSave = 0;            // a temporary file of its save was left
  std::uint64_t renamedUnreported = 0;  // its new file was in place, not yet logged
};

class Harness {
 public:
  explicit Harness(const Settings& settings)
      : m_settings(settings), m_layout(MakeLayout(settings.folder)) {}

  int Run();

 private:
  bool RunToEnd(std::uint32_t start, std::uint64_t cycles, const std::string& kinds,
                std::int64_t* microseconds);
  // Checks every kind against what the last run reported; records failures.
  void CheckAll(const std::array<Reported, KindCount>& reported, std::uint64_t kill,
                std::uint64_t delayUs, bool count);
  void Failure(std::uint64_t kill, std::uint64_t delayUs, const std::string& what);
  std::string Start(ChildProcess& saver, std::uint32_t start, std::uint64_t cycles,
                    const std::string& kinds);

  Settings m_settings;
  Layout m_layout;
  std::array<std::uint32_t, KindCount> m_onDisk{};
  std::uint32_t m_next = 0;  // the first generation of the next run: never used before
  std::array<KindTally, KindCount> m_tally{};
  std::map<std::string, CommandTally> m_commandTally;
  TwoStates m_states;  // the old and new files of the command's run
  std::uint64_t m_failures = 0;
  std::uint64_t m_anyMidSave = 0;
  std::uint64_t m_beforeFirstSave = 0;
  int m_keptFailures = 0;
};

std::string Harness::Start(ChildProcess& saver, std::uint32_t start, std::uint64_t cycles,
                           const std::string& kinds) {
  std::string error;
  std::vector<std::string> arguments = {m_layout.root, "--start", std::to_string(start),
                                        "--kinds", kinds};
  if (m_settings.command != nullptr) {
    arguments.push_back("--command");
    arguments.push_back(m_settings.command->name);
  }
  if (m_settings.inPlace && cycles == 0) {
    arguments.push_back("--in-place");
    arguments.push_back("yes");
  }
  if (cycles > 0) {
    arguments.push_back("--cycles");
    arguments.push_back(std::to_string(cycles));
  }
  if (!saver.Start(m_settings.saver, arguments, error)) return error;
  std::string line;
  if (!saver.ReadLine(line, 60000) || line != "ready") {
    std::string how;
    saver.KillAndWait(how);
    return "the saver did not get ready (" + how + ")";
  }
  return {};
}

bool Harness::RunToEnd(std::uint32_t start, std::uint64_t cycles, const std::string& kinds,
                       std::int64_t* microseconds) {
  std::filesystem::remove(m_layout.logPath);
  ChildProcess saver;
  const std::string error = Start(saver, start, cycles, kinds);
  if (!error.empty()) {
    std::fprintf(stderr, "tallyfold-power-loss: %s\n", error.c_str());
    return false;
  }
  std::string line;
  const bool reported = saver.ReadLine(line, 600000);
  const int status = saver.Wait();
  unsigned long long done = 0;
  long long spent = 0;
  if (!reported || status != 0 ||
      std::sscanf(line.c_str(), "done %llu %lld", &done, &spent) != 2 || done != cycles) {
    std::fprintf(stderr, "tallyfold-power-loss: the saver did not finish %llu cycles (status %d)\n",
                 static_cast<unsigned long long>(cycles), status);
    return false;
  }
  if (microseconds != nullptr) *microseconds = spent;
  return true;
}

void Harness::Failure(std::uint64_t kill, std::uint64_t delayUs, const std::string& what) {
  ++m_failures;
  std::printf("FAILURE at kill %llu (%llu us after ready): %s\n",
              static_cast<unsigned long long>(kill), static_cast<unsigned long long>(delayUs),
              what.c_str());
  if (m_keptFailures < 3) {
    // The folder as the kill left it, for a look at the bytes.
    const std::string kept = m_layout.root + "-failure-" + std::to_string(kill);
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
    std::filesystem::copy(m_layout.root, kept, std::filesystem::copy_options::recursive, ignored);
    std::printf("  the folder is kept in %s\n", kept.c_str());
    ++m_keptFailures;
  }
}

void Harness::CheckAll(const std::array<Reported, KindCount>& reported, std::uint64_t kill,
                       std::uint64_t delayUs, bool count) {
  bool anyMidSave = false;
  bool anyBegin = false;
  std::map<std::string, bool> midSaveOf, unreportedOf;
  for (Kind kind : AllKinds) {
    const int k = static_cast<int>(kind);
    const Reported& r = reported[k];
    anyBegin |= r.lastBegin.has_value();
    // The last save reported finished, or what was on disk before the run; and the save after
    // it when that one had begun (its rename may have happened before the report).
    const std::uint32_t base = r.lastCommit.value_or(m_onDisk[k]);
    std::vector<std::uint32_t> allowed = {base};
    if (r.lastBegin.has_value() && *r.lastBegin > base) allowed.push_back(*r.lastBegin);

    const bool unfinished = r.lastBegin.has_value() && r.lastCommit != r.lastBegin;
    const std::string tempPath = SafeFileWriter::TempPathFor(PathFor(m_layout, kind));
    const bool midSave = unfinished && std::filesystem::exists(tempPath);

    const FileCheck check = m_settings.command != nullptr
                                ? CheckFileState(m_layout, kind, allowed, m_states)
                                : CheckFile(m_layout, kind, allowed);
    if (!check.ok) {
      Failure(kill, delayUs, std::string(KindName(kind)) + ": " + check.problem);
      if (count) ++m_tally[k].failures;
      if (check.generation.has_value()) m_onDisk[k] = *check.generation;
      continue;
    }
    if (count) {
      KindTally& t = m_tally[k];
      t.midSave += midSave ? 1 : 0;
      t.renamedUnreported += unfinished && *check.generation == *r.lastBegin ? 1 : 0;
      t.advanced += *check.generation != m_onDisk[k] ? 1 : 0;
      (VersionLetter(*check.generation) == 'A' ? t.holdsA : t.holdsB) += 1;
      if (midSave) midSaveOf[r.lastBeginCommand] = true;
      if (unfinished && *check.generation == *r.lastBegin) unreportedOf[r.lastBeginCommand] = true;
    }
    anyMidSave |= midSave;
    m_onDisk[k] = *check.generation;
  }
  if (count) {
    m_anyMidSave += anyMidSave ? 1 : 0;
    m_beforeFirstSave += anyBegin ? 0 : 1;
    for (const auto& [command, yes] : midSaveOf) m_commandTally[command].midSave += yes ? 1 : 0;
    for (const auto& [command, yes] : unreportedOf) {
      m_commandTally[command].renamedUnreported += yes ? 1 : 0;
    }
  }
  for (const Reported& r : reported) {
    if (r.lastBegin.has_value()) m_next = std::max(m_next, *r.lastBegin + 1);
  }
  for (std::uint32_t g : m_onDisk) m_next = std::max(m_next, g + 1);
}

int Harness::Run() {
  const std::string selfCheck = SelfCheck(m_layout);
  if (!selfCheck.empty()) {
    std::fprintf(stderr, "tallyfold-power-loss: self-check: %s\n", selfCheck.c_str());
    return 2;
  }
  if (m_settings.command != nullptr) {
    std::string problem;
    m_states = ReferenceStates(m_layout, *m_settings.command, problem);
    if (!problem.empty()) {
      std::fprintf(stderr, "tallyfold-power-loss: %s in memory: %s\n", m_settings.command->name,
                   problem.c_str());
      return 2;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(m_layout.root, ignored);
  std::filesystem::create_directories(m_layout.root);
  const std::string kinds = KindList(m_settings);

  // Generation 0 of every file, then a run of whole cycles that is timed.
  if (!RunToEnd(0, 1, "account,info,options", nullptr)) return 2;
  std::string logProblem;
  CheckAll(ReadLog(m_layout.logPath, logProblem), 0, 0, false);
  if (m_failures != 0) return 1;
  std::int64_t spent = 0;
  const std::uint64_t cycles = std::max<std::uint64_t>(m_settings.calibrationCycles, 1);
  if (!RunToEnd(m_next, cycles, kinds, &spent)) return 2;
  CheckAll(ReadLog(m_layout.logPath, logProblem), 0, 0, false);
  if (m_failures != 0) return 1;
  const double cycleMs = static_cast<double>(spent) / 1000.0 / static_cast<double>(cycles);

  const std::string saves =
      m_settings.command != nullptr ? std::string("command ") + m_settings.command->name : kinds;
  std::printf("power loss: %llu kills of the saver (%s), seed %llu, kill 0-%llu us after it is "
              "ready\n",
              static_cast<unsigned long long>(m_settings.kills), saves.c_str(),
              static_cast<unsigned long long>(m_settings.seed),
              static_cast<unsigned long long>(m_settings.maxDelayUs));
  std::printf("one save cycle takes %.3f ms (mean of %llu whole cycles), so the kills spread "
              "over %.1f cycles\n",
              cycleMs, static_cast<unsigned long long>(cycles),
              static_cast<double>(m_settings.maxDelayUs) / 1000.0 / cycleMs);
  std::fflush(stdout);

  std::mt19937_64 random(m_settings.seed);
  std::uniform_int_distribution<std::uint64_t> delays(0, m_settings.maxDelayUs);
  const auto began = std::chrono::steady_clock::now();
  for (std::uint64_t kill = 1; kill <= m_settings.kills; ++kill) {
    const std::uint64_t delayUs = delays(random);
    std::filesystem::remove(m_layout.logPath);
    ChildProcess saver;
    const std::string error = Start(saver, m_next, 0, kinds);
    if (!error.empty()) {
      std::fprintf(stderr, "tallyfold-power-loss: %s\n", error.c_str());
      return 2;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    std::string how;
    if (!saver.KillAndWait(how)) {
      Failure(kill, delayUs, "the saver was not killed: it " + how);
    }
    std::string problem;
    const std::array<Reported, KindCount> reported = ReadLog(m_layout.logPath, problem);
    if (!problem.empty()) Failure(kill, delayUs, problem);
    const std::uint64_t failuresBefore = m_failures;
    CheckAll(reported, kill, delayUs, true);
    if (m_failures != failuresBefore) {
      // Start the next kill from whole files again, so one fault is not counted over and over.
      for (Kind kind : AllKinds) {
        std::filesystem::remove(PathFor(m_layout, kind), ignored);
        std::filesystem::remove(SafeFileWriter::TempPathFor(PathFor(m_layout, kind)), ignored);
      }
      if (!RunToEnd(m_next, 1, "account,info,options", nullptr)) return 2;
      const std::uint64_t failuresNow = m_failures;
      CheckAll(ReadLog(m_layout.logPath, logProblem), kill, 0, false);
      if (m_failures != failuresNow) return 1;
    }
    if (kill % 250 == 0) {
      std::printf("  %llu kills, %llu failures\n", static_cast<unsigned long long>(kill),
                  static_cast<unsigned long long>(m_failures));
      std::fflush(stdout);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  std::printf("\n%-8s %10s %11s %9s %8s %8s %9s\n", "file", "temp-left", "unreported",
              "advanced", "holds A", "holds B", "failures");
  for (Kind kind : AllKinds) {
    const KindTally& t = m_tally[static_cast<int>(kind)];
    std::printf("%-8s %10llu %11llu %9llu %8llu %8llu %9llu\n", KindName(kind),
                static_cast<unsigned long long>(t.midSave),
                static_cast<unsigned long long>(t.renamedUnreported),
                static_cast<unsigned long long>(t.advanced),
                static_cast<unsigned long long>(t.holdsA),
                static_cast<unsigned long long>(t.holdsB),
                static_cast<unsigned long long>(t.failures));
  }
  std::printf("\n%-8s %10s %11s\n", "save", "temp-left", "unreported");
  for (const auto& [command, t] : m_commandTally) {
    std::printf("%-8s %10llu %11llu\n", command.c_str(),
                static_cast<unsigned long long>(t.midSave),
                static_cast<unsigned long long>(t.renamedUnreported));
  }
  std::printf("temp-left: the kill came while that file's save had its temporary file and had "
              "not yet put it in place.\nunreported: the kill came after the new file was put "
              "in place, before the saver logged it.\nadvanced: the file held a newer save "
              "than before the kill.\n");
  std::printf("\nkills: %llu in %.1f s; with a temporary file of this run left: %llu; before "
              "the first save began: %llu; failures: %llu\n",
              static_cast<unsigned long long>(m_settings.kills), seconds,
              static_cast<unsigned long long>(m_anyMidSave),
              static_cast<unsigned long long>(m_beforeFirstSave),
              static_cast<unsigned long long>(m_failures));
  std::printf("%s\n", m_failures == 0 ? "PASSED" : "FAILED");
  return m_failures == 0 ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tallyfold-power-loss [--kills N] [--seed S] [--max-delay-us U] "
               "[--kinds account,info,options] [--command NAME] [--folder DIR] [--saver PATH] "
               "[--calibration-cycles C] [--saver-in-place yes]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  settings.saver = ProgramFolder(argv[0]) + SaverFileName();
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage();
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--kills") {
      settings.kills = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--seed") {
      settings.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--max-delay-us") {
      settings.maxDelayUs = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--calibration-cycles") {
      settings.calibrationCycles = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option == "--folder") {
      settings.folder = value;
    } else if (option == "--saver") {
      settings.saver = value;
    } else if (option == "--command") {
      settings.command = FindCommandKind(value);
      if (settings.command == nullptr) return Usage();
    } else if (option == "--saver-in-place") {
      settings.inPlace = value == "yes";
    } else if (option == "--kinds") {
      for (bool& on : settings.kinds) on = false;
      std::size_t from = 0;
      while (from <= value.size()) {
        const std::size_t comma = std::min(value.find(',', from), value.size());
        const std::optional<Kind> kind = KindFromName(value.substr(from, comma - from));
        if (!kind.has_value()) return Usage();
        settings.kinds[static_cast<int>(*kind)] = true;
        from = comma + 1;
      }
    } else {
      return Usage();
    }
  }
  settings.folder = std::filesystem::absolute(settings.folder).string();
  return Harness(settings).Run();
}
