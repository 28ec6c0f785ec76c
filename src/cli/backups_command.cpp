/*
 * Lists the backups of an account file or data folder, and checks whether one file is sound. Both
 * commands answer through their exit code as well as their text: ExitNegative means the question
 * was answered with no (no backups, or damage), ExitError that it could not be answered. Listing
 * first derives the backup folder from the target's path, then prints one entry after another.
 */
#include "cli/backups_command.h"

#include <cstdio>

#include "cli/cli_alerts.h"
#include "values/fixed_text.h"
#include "store/account_backups.h"
#include "store/data_locations.h"

namespace tallyfold::cli {
namespace {

// Leaves at least one character, so a path that is only a separator does not become empty.
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && platform::IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// The folder part of a path, ending in its separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
  // i stands one past the character looked at, so the unsigned count can stop at 0. "data/a" gives
  // "data/".
  for (std::size_t i = path.size(); i > 0; --i) {
    if (platform::IsPathSeparator(path[i - 1])) return path.substr(0, i);
  }
  return {};
}

// The backup folder of a data folder: the one Options > Backups set, or the default in it.
std::string BackupFolderOf(platform::FileSystem& files, const std::string& dataFolder) {
  // The options folder lies beside the data folder: "prog/Data/" loses its last separator, then
  // its last part, leaving "prog/".
  const std::string programFolder = FolderOf(WithoutTrailingSeparator(dataFolder));
  const BackupSettings settings = LoadBackupSettings(
      files, BackupSettingsPath(programFolder + OptionsFolderName + platform::PathSeparator));
  if (!settings.folder.empty()) return settings.folder;
  // A bare file name has an empty folder part, which stands for the current folder.
  return DefaultBackupFolder(dataFolder.empty() ? std::string(".") : dataFolder);
}

std::string Money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

int ListAccountBackups(const ParsedArguments& args, const Io& io) {
  const std::string& target = args.operands[0];
  std::vector<BackupEntry> entries;
  const platform::PathKind kind = io.files.KindOf(target);
  if (kind == platform::PathKind::Folder) {
    // Trailing separators are reduced to one, so "Data" and "Data//" lead to the same folder.
    entries = ListBackups(io.files, BackupFolderOf(io.files, WithoutTrailingSeparator(target) +
                                                                 platform::PathSeparator));
  } else if (kind == platform::PathKind::File) {
    entries = ListBackups(io.files, BackupFolderOf(io.files, FolderOf(target)),
                          FileNameOf(target));
  } else {
    PrintError(io.err, "there is no account file or data folder " + target);
    return ExitError;
  }
  const bool tsv = args.Has("--tsv");
  for (const BackupEntry& entry : entries) {
    const std::string name = PrintableField(entry.accountName);
    if (tsv) {
      io.out << entry.path << '\t' << name << '\t' << entry.time.Text() << '\t'
             << entry.transactions << '\t' << Money(entry.ending) << '\t' << entry.check << '\n';
    } else {
      io.out << entry.time.Text() << "  " << entry.accountFile << "  " << name << "  "
             << entry.transactions << " transactions  ending " << Money(entry.ending) << "  "
             << entry.check << "\n    " << entry.path << '\n';
    }
  }
  // With --tsv an empty list prints nothing, so a script reads only rows and learns the result
  // from the exit code.
  if (entries.empty()) {
    if (!tsv) io.out << "No backups of " << target << ".\n";
    return ExitNegative;
  }
  return ExitSuccess;
}

int VerifyAccountFile(const std::string& path, const Io& io) {
  const FileCheck check = CheckAccountOrBackup(io.files, path);
  // Tested before the problem text, which is filled in here too; otherwise an unreadable file
  // would be reported as damaged.
  if (check.unreadable) {
    PrintError(io.err, path + " cannot be read: " + check.problem);
    return ExitError;
  }
  if (!check.problem.empty()) {
    io.out << path << ": damaged: " << check.problem << '\n';
    return ExitNegative;
  }
  io.out << path << ": sound\n";
  return ExitSuccess;
}

}  // namespace tallyfold::cli
