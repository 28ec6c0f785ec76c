// The PageCanvas port on a printer's device context: the register's two "Arial" fonts, texts
// drawn with DrawTextA and cells outlined with the stock black brush.
#pragma once

#include <windows.h>
#undef DrawText  // the canvas's own DrawText, not the system's ANSI/Unicode macro

#include "ports/page_canvas.h"

namespace tallyfold::win32 {

class Win32PageCanvas final : public PageCanvas {
 public:
  explicit Win32PageCanvas(HDC printer) : m_dc(printer) {}
  ~Win32PageCanvas() override;
  Win32PageCanvas(const Win32PageCanvas&) = delete;
  Win32PageCanvas& operator=(const Win32PageCanvas&) = delete;

  // Makes both fonts, selects the normal one and reads the metrics the layout needs.
  PageMetrics PrepareFonts(int normalHeight, int boldHeight);

  void SelectFont(PageFont font) override;
  bool DrawText(const std::string& text, const PageRect& rect, std::uint32_t format) override;
  bool FrameRect(const PageRect& rect) override;
  bool StartPage() override;
  bool EndPage() override;

 private:
  HDC m_dc;
  HFONT m_normal = nullptr;
  HFONT m_bold = nullptr;
  HGDIOBJ m_originalFont = nullptr;
};

}  // namespace tallyfold::win32
