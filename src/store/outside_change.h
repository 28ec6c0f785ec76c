// Whether the open account's files are still what the program last read or wrote, so that a
// save never writes over a change made by another program (tallyfold-cli, a sync tool, a
// second copy of Tallyfold on another PC sharing the stick).
//
// Every load and every successful replace takes a stamp of the file (store/account_file.cpp,
// platform::FileStamp: size, last-write time, and the file's identity where the system tells
// it cheaply). Before every save the stamps are taken again and compared, and the account
// file's header and the records the save is about to replace are read and compared with the
// fingerprints the undo history keeps of the file as last written.
//
// What is caught: a file whose size, write time or identity changed (a rewrite, a file put
// in its place, a copy from another PC); a removed file; a changed header (a rename) and a
// change to any record the save replaces, even when the size and the write time stayed as
// they were (FAT keeps write times to 2 seconds only, so a same-size rewrite within them
// leaves the stamp alone). What is not caught: on such a file system, a same-size change
// within the 2 seconds that touches only records this save leaves in place, nor a change
// made in the moment between the program's own replace and its stamp of the new file.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace tallyfold {

struct AccountState;

inline constexpr const char* AccountChangedCaption = "Account Changed";
inline constexpr const char* AccountChangedFormat =
    "The account %s was changed outside Tallyfold. Tallyfold has loaded it again; the row you "
    "were typing is still on screen.";
inline constexpr const char* AccountFileGoneFormat = "The account file %s is no longer there.";
// Asked after AccountFileGoneFormat, in the same box (Yes saves the account as it is in
// memory, No leaves it unsaved for now).
inline constexpr const char* SaveAgainQuestion =
    "Do you want Tallyfold to save it again with what is on screen?";

std::string FormatAccountChanged(const std::string& accountPath);
std::string FormatAccountFileGone(const std::string& accountPath);

enum class FilesOnDisk {
  AsLastSeen,      // as the program last read or wrote them, or nothing is known yet
  ChangedOutside,  // another program changed, replaced or removed one of them
  AccountFileGone, // the account file is no longer there
};

// Compares the open account's files with what the program last read or wrote.
FilesOnDisk CheckFilesOnDisk(const AccountState& account, platform::FileSystem& files);

// The stamps of the files as the program has just read or written them.
void RememberAccountFile(AccountState& account, const platform::FileStamp& stamp);
void RememberInfoFile(AccountState& account, platform::FileSystem& files);
// Nothing is known of the files any more (a file saved again after it was removed).
void ForgetFileStamps(AccountState& account);

}  // namespace tallyfold
