// Where the program keeps its files: everything lives beside the program, so it runs from a
// removable drive whose letter changes. The program folder holds CKdata (accounts and their
// information files) and CKoptions (Options.dta).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tallyfold {

// Paths live in 772-byte buffers: at most 771 characters.
inline constexpr std::size_t PathBufferChars = 771;

inline constexpr const char* DataFolderName = "CKdata";
inline constexpr const char* OptionsFolderName = "CKoptions";
inline constexpr const char* OptionsFileName = "Options.dta";

inline constexpr const char* FolderTooDeepCaption = "Tallyfold";
inline constexpr const char* FolderTooDeepMessage =
    "Tallyfold cannot run from this folder because its path is too long.\nMove the Tallyfold "
    "folder closer to the top of the drive and start it again.";

// Said once at start when the program folder is so deep that some of the files the program
// writes there would pass the length Windows takes in a path; the program runs on.
inline constexpr const char* PathsTooLongCaption = "Tallyfold";

// Account slots: 0 the data folder itself, 1 "CHECK1.CKB", 2 the sample "SAMPLE.CKB", and 3 to
// 100 "CHECK2.CKB" to "CHECK99.CKB": up to 99 accounts of the user's own besides the sample.
inline constexpr int AccountSlotCount = 101;
inline constexpr int FirstAccountSlot = 1;
inline constexpr int SampleAccountSlot = 2;
const std::array<std::string, AccountSlotCount>& AccountSlotFileNames();

// A copy of the program's arguments; only argument 0 is used, to find the program folder.
// Its argument vector points into its own strings, so it can be neither copied nor moved:
// a copy's vector would point into the original.
class CommandLine {
 public:
  CommandLine(int argc, const char* const* argv);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;
  CommandLine(CommandLine&&) = delete;
  CommandLine& operator=(CommandLine&&) = delete;

  int argc() const { return static_cast<int>(m_args.size()); }
  // The argument vector, ended by a null pointer.
  char* const* argv() const { return m_argv.data(); }

  // Argument 0 up to its last path separator; the current folder when it has none.
  std::string ProgramFolder() const;

 private:
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

class DataLocations {
 public:
  // Builds every location from the program folder and creates CKoptions and CKdata when
  // missing. False, with nothing created, when a path would not fit its buffer.
  bool Initialize(const std::string& programFolder, platform::FileSystem& files);

  // Each folder ends in the path separator.
  const std::string& ProgramFolder() const { return m_programFolder; }
  const std::string& DataFolder() const { return m_dataFolder; }
  const std::string& OptionsFolder() const { return m_optionsFolder; }
  const std::string& OptionsPath() const { return m_optionsPath; }
  const std::string& AccountSlot(int slot) const;
  const std::array<std::string, AccountSlotCount>& AccountPathSlots() const { return m_slots; }

  // Whether the program can save the file there: its path, and for an account its information
  // file's too, within the length Windows takes (DataFilePathChars). The same on every system,
  // so the program behaves as it would on Windows.
  bool OptionsPathFits() const;
  bool AccountSlotFits(int slot) const;
  // The start-up message naming the program folder, the limit and what cannot be saved there;
  // empty when every file fits.
  std::string PathsTooLongMessage() const;

 private:
  std::string m_programFolder;
  std::string m_dataFolder;
  std::string m_optionsFolder;
  std::string m_optionsPath;
  std::array<std::string, AccountSlotCount> m_slots;
};

// The part of a path after its last separator.
std::string FileNameOf(const std::string& path);

}  // namespace tallyfold
