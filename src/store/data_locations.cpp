#include "store/data_locations.h"

#include <filesystem>
#include <system_error>

#include "store/data_file.h"

namespace tallyfold {

const std::array<std::string, AccountSlotCount>& AccountSlotFileNames() {
  static const std::array<std::string, AccountSlotCount> names = [] {
    std::array<std::string, AccountSlotCount> table;
    table[0] = "";
    table[1] = "CHECK1.CKB";
    table[2] = "SAMPLE.CKB";
    for (int slot = 3; slot < AccountSlotCount; ++slot) {
      // The sample occupies slot 2, so from slot 3 on the number in the name is one behind the
      // slot.
      table[slot] = "CHECK" + std::to_string(slot - 1) + ".CKB";
    }
    return table;
  }();
  return names;
}

CommandLine::CommandLine(int argc, const char* const* argv) {
  for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) m_args.emplace_back(argv[i]);
  // Pointers are taken only once m_args is complete: growing the vector could move its strings and
  // leave earlier pointers dangling.
  for (auto& arg : m_args) m_argv.push_back(arg.data());
  m_argv.push_back(nullptr);
}

std::string CommandLine::ProgramFolder() const {
  const std::string program = m_args.empty() ? std::string() : m_args[0];
  for (std::size_t i = program.size(); i > 0; --i) {
    if (platform::IsPathSeparator(program[i - 1])) return program.substr(0, i - 1);
  }
  // With the error code, a failed lookup gives an empty path instead of an exception.
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

std::string FileNameOf(const std::string& path) {
  // The unsigned index counts down to 1 and tests i - 1, so it never passes below zero. A path
  // ending in a separator gives an empty name.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (platform::IsPathSeparator(path[i - 1])) return path.substr(i);
  }
  return path;
}

bool DataLocations::Initialize(const std::string& programFolder, platform::FileSystem& files) {
  std::string folder = programFolder;
  if (folder.empty() || !platform::IsPathSeparator(folder.back())) folder += platform::PathSeparator;
  const std::string dataFolder = folder + DataFolderName + platform::PathSeparator;
  const std::string optionsFolder = folder + OptionsFolderName + platform::PathSeparator;

  // The longest path the program builds is an information file of the last slot ("I" added).
  const std::string longestAccount = dataFolder + AccountSlotFileNames().back();
  // No slot name is longer than the last, which has 11 characters; with the "I" that leaves the
  // data folder at most 759 of the 771. Everything is checked on local values, so a refusal leaves
  // the members unchanged.
  if (longestAccount.size() + 1 > PathBufferChars ||
      optionsFolder.size() + std::char_traits<char>::length(OptionsFileName) > PathBufferChars) {
    return false;
  }

  m_programFolder = folder;
  m_dataFolder = dataFolder;
  m_optionsFolder = optionsFolder;
  m_optionsPath = optionsFolder + OptionsFileName;
  for (int slot = 0; slot < AccountSlotCount; ++slot) {
    m_slots[slot] = dataFolder + AccountSlotFileNames()[slot];
  }

  // A folder that cannot be made is not reported here; the files in it fail in their own ways.
  if (!files.IsFolder(m_optionsFolder)) files.CreateFolder(m_optionsFolder);
  if (!files.IsFolder(m_dataFolder)) files.CreateFolder(m_dataFolder);
  return true;
}

namespace {

// A message box widens to its longest unbroken line: a deep folder's path is given in lines of
// at most this many characters, broken after a separator where one is near.
constexpr std::size_t FolderLineChars = 64;

std::string FolderInLines(const std::string& folder) {
  std::string lines;
  std::size_t start = 0;
  while (folder.size() - start > FolderLineChars) {
    std::size_t end = start + FolderLineChars;
    for (std::size_t i = end; i > start + 1; --i) {
      if (platform::IsPathSeparator(folder[i - 1])) {
        end = i;
        break;
      }
    }
    lines += folder.substr(start, end - start) + "\n";
    start = end;
  }
  return lines + folder.substr(start);
}

}  // namespace

bool DataLocations::OptionsPathFits() const { return m_optionsPath.size() <= DataFilePathChars; }

bool DataLocations::AccountSlotFits(int slot) const {
  const std::string& path = AccountSlot(slot);
  return !path.empty() && path.size() <= ProgramAccountPathChars;
}

std::string DataLocations::PathsTooLongMessage() const {
  int firstTooLong = 0;  // the first of the user's own account slots that does not fit
  for (int slot = FirstAccountSlot; slot < AccountSlotCount && firstTooLong == 0; ++slot) {
    if (slot != SampleAccountSlot && !AccountSlotFits(slot)) firstTooLong = slot;
  }
  // The sample's name is as long as the first slot's: it fits when that one does.
  if (OptionsPathFits() && firstTooLong == 0) return {};

  std::string text = "Tallyfold is in a folder so deep that Windows cannot save some of its files "
                     "there: a file's path may have at most " +
                     std::to_string(DataFilePathChars) + " characters.\n\n" + FolderInLines(m_programFolder) +
                     "\n";
  if (!OptionsPathFits()) {
    text += "\nTallyfold cannot save its settings, so the date format, the start-up password "
            "and the most recent account will not be kept.";
  }
  if (firstTooLong == FirstAccountSlot) {
    text += "\nNo account can be created or opened in its CKdata folder.";
  } else if (firstTooLong != 0) {
    text += "\nThe accounts " + AccountSlotFileNames()[firstTooLong] + " to " +
            AccountSlotFileNames().back() + " cannot be created or opened in its CKdata folder.";
  }
  text += "\n\nMove the Tallyfold folder closer to the top of the drive and start it again.";
  return text;
}

const std::string& DataLocations::AccountSlot(int slot) const {
  // Static, so the reference returned for a slot out of range stays valid.
  static const std::string none;
  if (slot < 0 || slot >= AccountSlotCount) return none;
  return m_slots[static_cast<std::size_t>(slot)];
}

}  // namespace tallyfold
