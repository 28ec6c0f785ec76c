// The saves the program makes through its commands, beyond the edit and options saves: Undo,
// Redo, Import, Rename, the information sheet and Change Password. Each kind is a small table
// row: what gets the opened account ready, and the real command that takes its files from one
// state to the other (state 0, the old files, and state 1, the new ones). The saver runs them
// over and over, back and forth; the checker knows both states' bytes, made by running the
// same commands once in memory.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "versions.h"

namespace tallyfold::power_loss {

class Desk;

// Called before each save a command makes, with the state that save writes and the command's
// name as the log gives it: the saver numbers and names its saves by it.
using BeforeSave = std::function<void(int state, const char* command)>;

struct CommandKind {
  const char* name;
  // The names of the commands that leave state 0 and state 1, as the saver's log gives them.
  std::array<const char*, 2> leaves;
  // Gets the just opened account ready for the first command, from the state its files are
  // in (it may save, before the saver is ready); returns the state the files are then in.
  int (*prepare)(Desk& desk, int state, const BeforeSave& beforeSave);
  // Runs the command that leaves the state `from`. Returns the caption of the message the
  // command shows when it is done ("" when it shows none).
  std::string (*step)(Desk& desk, int from);
};

const std::vector<CommandKind>& CommandKinds();
const CommandKind* FindCommandKind(const std::string& name);

// The bytes of the three files (account, information, options) in one state, and the
// password the options file then holds.
struct FileState {
  std::array<std::vector<unsigned char>, KindCount> bytes;
  std::string password;
};
using TwoStates = std::array<FileState, 2>;

// The files before any command: the account, its sheet and the options of version A, saved
// through the program's own saves, and the bank statement the import reads.
void CreateFirstState(Desk& desk);
// Both states, made by running the kind's commands in memory; empty problem when the commands
// ran as they should and came back to the files they started from.
TwoStates ReferenceStates(const Layout& layout, const CommandKind& kind, std::string& problem);
// The state the files on disk are in, by their bytes; -1 when they are in neither.
int StateOnDisk(const Layout& layout, const TwoStates& states);

}  // namespace tallyfold::power_loss
