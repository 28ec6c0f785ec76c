/*
 * Judges a path before it is opened and returns the objection as text, empty for none: first by
 * its length, without touching the file system, then by the kind of thing found there.
 */
#include "cli/path_checks.h"

namespace tallyfold::cli {
namespace {

const char* Described(ExpectedFile expected) {
  switch (expected) {
    case ExpectedFile::Account: return "an account file";
    case ExpectedFile::BankStatement: return "a bank statement";
    case ExpectedFile::InformationSheet: return "an information sheet";
  }
  return "a file";
}

std::string TooLongProblem(const std::string& path, ExpectedFile expected) {
  const std::string length = std::to_string(path.size());
  const std::string longest = std::to_string(LongestWindowsPath);
#ifdef _WIN32
  (void)expected;
  return "the path " + path + " is too long for Windows: it has " + length +
         " characters, and Windows opens paths of at most " + longest;
#else
  // Outside Windows only account files are held to the limit; the empty text sends PathProblem on
  // to the kind check.
  if (expected != ExpectedFile::Account) return {};
  return "the path " + path + " is too long: it has " + length +
         " characters, and an account file's path has at most " + longest +
         ", the most Windows opens";
#endif
}

}  // namespace

std::string PathProblem(platform::FileSystem& files, const std::string& path,
                        ExpectedFile expected) {
  // A size of 259 passes and 260 is too long. size() counts bytes, so a character stored in two
  // bytes counts twice.
  if (path.size() > LongestWindowsPath) {
    std::string problem = TooLongProblem(path, expected);
    if (!problem.empty()) return problem;
  }
  switch (files.KindOf(path)) {
    case platform::PathKind::Folder:
      return path + " is a folder, not " + Described(expected);
    case platform::PathKind::Other:
      return path + " is a named pipe or a device, not " + Described(expected);
    case platform::PathKind::File:
    case platform::PathKind::NotFound:
      break;
  }
  return {};
}

}  // namespace tallyfold::cli
