#include "store/outside_change.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "store/account_file.h"
#include "store/account_info.h"

namespace tallyfold {
namespace {

std::string WithPath(const char* format, const std::string& path) {
  std::vector<char> text(std::strlen(format) + path.size() + 1);
  std::snprintf(text.data(), text.size(), format, path.c_str());
  return text.data();
}

}  // namespace

std::string FormatAccountChanged(const std::string& accountPath) {
  return WithPath(AccountChangedFormat, accountPath);
}

std::string FormatAccountFileGone(const std::string& accountPath) {
  return WithPath(AccountFileGoneFormat, accountPath);
}

FilesOnDisk CheckFilesOnDisk(const AccountState& account, platform::FileSystem& files) {
  const std::string& path = account.currentAccountPath;
  if (account.stampedPath != path || path.empty()) return FilesOnDisk::AsLastSeen;
  const platform::FileStamp now = files.Stamp(path);
  if (!now.exists) return FilesOnDisk::AccountFileGone;
  if (!platform::SameStamp(now, account.accountStamp)) return FilesOnDisk::ChangedOutside;
  // An information file that is gone is written again from the sheet in memory (it is all
  // there is of it); one that another program wrote is loaded again.
  if (account.infoStampPath == path) {
    const platform::FileStamp info = files.Stamp(InfoFilePath(path));
    if (info.exists && !platform::SameStamp(info, account.infoStamp)) {
      return FilesOnDisk::ChangedOutside;
    }
  }
  for (const SidecarState& sidecar : account.sidecars.kinds) {
    if (sidecar.path.empty() || sidecar.unreadable) continue;
    if (!platform::SameStamp(files.Stamp(sidecar.path), sidecar.stamp)) return FilesOnDisk::ChangedOutside;
  }
  // The stamp alone misses a same-size change within the file system's time resolution:
  // the header and the records this save replaces are compared too.
  if (!account.history.FileAsLastWritten(account, files)) return FilesOnDisk::ChangedOutside;
  return FilesOnDisk::AsLastSeen;
}

void RememberAccountFile(AccountState& account, const platform::FileStamp& stamp) {
  account.accountStamp = stamp;
  account.stampedPath = stamp.exists ? account.currentAccountPath : std::string();
}

void RememberInfoFile(AccountState& account, platform::FileSystem& files) {
  account.infoStamp = files.Stamp(InfoFilePath(account.currentAccountPath));
  account.infoStampPath = account.currentAccountPath;
}

void ForgetFileStamps(AccountState& account) {
  account.stampedPath.clear();
  account.infoStampPath.clear();
}

}  // namespace tallyfold
