#include "dialogs/win32/dialog_surroundings.h"

namespace tallyfold::win32 {
namespace {

// Before the application hands its surroundings in: no owner, the system's defaults.
class NoSurroundings final : public DialogSurroundings {
 public:
  HINSTANCE Instance() const override { return nullptr; }
  HWND Owner() const override { return nullptr; }
  RECT OwnerFrame() const override { return RECT{}; }
  HFONT Font(int) const override { return nullptr; }
  HBRUSH Background() const override { return nullptr; }
};

constexpr NoSurroundings g_noSurroundings;
// Set at compile time, so even code running during static initialisation finds a valid object.
constinit const DialogSurroundings* g_surroundings = &g_noSurroundings;

}  // namespace

void SetDialogSurroundings(const DialogSurroundings& surroundings) {
  g_surroundings = &surroundings;
}

const DialogSurroundings& TheDialogSurroundings() { return *g_surroundings; }

}  // namespace tallyfold::win32
