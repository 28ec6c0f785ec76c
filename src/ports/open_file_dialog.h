// The OpenFileDialog port: the system's Open dialog, asking the user for an existing file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tallyfold {

struct OpenFileRequest {
  // Name and pattern of each filter, in order: {"All files (*.*)", "*.*"}.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string title;
  std::string initialFolder;
};

class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;
  // True with the chosen path; false when the user cancelled (or the dialog failed).
  virtual bool Ask(const OpenFileRequest& request, std::string& path) = 0;
};

}  // namespace tallyfold
