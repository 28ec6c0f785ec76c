// The SaveAsDialog port: the system's Save-As dialog, asking the user for a file name.
#pragma once

#include <string>

namespace tallyfold {

struct SaveAsRequest {
  std::string filterName;      // "Text Documents (*.txt)"
  std::string filterPattern;   // "*.txt"
  std::string defaultExtension;
  std::string title;
  std::string proposedName;
  std::string initialFolder;
};

class SaveAsDialog {
 public:
  virtual ~SaveAsDialog() = default;
  // True with the chosen path; false when the user cancelled (or the dialog failed).
  virtual bool Ask(const SaveAsRequest& request, std::string& path) = 0;
};

}  // namespace tallyfold
