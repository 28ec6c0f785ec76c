#include "cli/password_gate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "cli/cli_alerts.h"
#include "store/data_locations.h"
#include "store/options.h"

namespace tallyfold::cli {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads one line of standard input into the buffer; the line never lives in a growing string.
bool ReadLine(std::istream& in, char* buffer, std::size_t capacity, std::size_t& length) {
  length = 0;
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
    any = true;
    if (c != '\r' && length + 1 < capacity) buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  return any || length > 0 || in.good();
}

// The folder's name as the system matches it: Windows ignores trailing dots and blanks, so
// "CKdata." names the data folder there.
std::string_view MatchedName(std::string_view name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

// The account file's own path: "." and ".." steps and links resolved, so any path that
// reaches the file in a data folder is seen as being there.
std::filesystem::path ResolvedPath(const std::string& accountPath) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(accountPath, error);
  if (error) path = std::filesystem::absolute(accountPath, error).lexically_normal();
  return path;
}

}  // namespace

std::string GuardingOptionsPath(const std::string& accountPath) {
  try {
    const std::filesystem::path folder = ResolvedPath(accountPath).parent_path();
    const std::string name = folder.filename().string();
    if (!SameNameIgnoringCase(MatchedName(name), DataFolderName)) return {};
    return (folder.parent_path() / OptionsFolderName / OptionsFileName).string();
  } catch (const std::exception&) {
    return {};
  }
}

bool PasswordAllows(const std::string& accountPath, bool fromStandardInput, const Io& io) {
  const std::string optionsPath = GuardingOptionsPath(accountPath);
  if (optionsPath.empty()) return true;
  platform::Crypto& crypto = io.crypto != nullptr ? *io.crypto : platform::SystemCrypto();
  OptionsProblem problem = OptionsProblem::None;
  const auto digest = ReadStoredPasswordDigest(io.files, crypto, optionsPath, &problem);
  if (problem == OptionsProblem::Unreadable) {
    PrintError(io.err, "cannot read " + optionsPath +
                           ", which says whether the program's password guards this account");
    return false;
  }
  if (problem != OptionsProblem::None) {
    // The file says a password guards the account but not in a form that can be checked.
    PrintError(io.err, OptionsProblemMessage(problem, optionsPath));
    return false;
  }
  if (!digest.has_value()) return true;

  // Room for a longer line than a password can be, so an overlong one is refused, not cut.
  char typed[64] = {};
  std::size_t length = 0;
  bool answered = false;
  if (fromStandardInput) {
    answered = io.in != nullptr && ReadLine(*io.in, typed, sizeof typed, length);
  } else if (io.readSecret) {
    answered = io.readSecret("Password: ", typed, sizeof typed, length);
  }
  if (!answered) {
    platform::WipeMemory(typed, sizeof typed);
    PrintError(io.err, "this account is guarded by the program's password: type it at a "
                       "terminal, or give it as one line of standard input with "
                       "--password-stdin");
    return false;
  }
  const bool allowed = length >= 1 && length <= PasswordMaxChars &&
                       VerifyPassword(crypto, *digest, std::string_view(typed, length));
  platform::WipeMemory(typed, sizeof typed);
  if (!allowed) PrintError(io.err, WrongPasswordMessage);
  return allowed;
}

}  // namespace tallyfold::cli
