/*
 * Implements the page canvas on a printer device context with GDI calls, turning their return
 * codes into the true or false that the layout checks. PrepareFonts comes first: it makes both
 * fonts and measures the normal one, and SelectFont then switches between them. The destructor
 * deletes the fonts but leaves the device context alone, so the context must outlive the canvas.
 */
#include "features/win32/win32_page_canvas.h"

#include "features/print_layout.h"

namespace tallyfold::win32 {
namespace {

// DrawText passes the layout's format bits straight to DrawTextA, so the values must be equal.
static_assert(TextAlignCentre == DT_CENTER && TextAlignRight == DT_RIGHT);
static_assert(TextVCentre == DT_VCENTER && TextSingleLine == DT_SINGLELINE);

RECT ToRect(const PageRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// A positive height asks for a cell height, internal leading included.
HFONT MakeFont(int height, int weight) {
  return ::CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, PrintFontFace);
}

}  // namespace

Win32PageCanvas::~Win32PageCanvas() {
  // The fonts must not be selected into the device context when they are deleted.
  if (m_originalFont != nullptr) ::SelectObject(m_dc, m_originalFont);
  if (m_normal != nullptr) ::DeleteObject(m_normal);
  if (m_bold != nullptr) ::DeleteObject(m_bold);
}

PageMetrics Win32PageCanvas::PrepareFonts(int normalHeight, int boldHeight) {
  m_normal = MakeFont(normalHeight, NormalFontWeight);
  m_bold = MakeFont(boldHeight, BoldFontWeight);
  // GetTextMetricsA measures the selected font, so the normal font has to be selected before the
  // call below.
  if (m_normal != nullptr) {
    const HGDIOBJ previous = ::SelectObject(m_dc, m_normal);
    if (m_originalFont == nullptr) m_originalFont = previous;
  }
  PageMetrics metrics;
  metrics.horizontalResolution = ::GetDeviceCaps(m_dc, HORZRES);
  metrics.verticalResolution = ::GetDeviceCaps(m_dc, VERTRES);
  TEXTMETRICA text{};
  if (::GetTextMetricsA(m_dc, &text)) {
    metrics.textHeight = text.tmHeight;
    metrics.externalLeading = text.tmExternalLeading;
  }
  return metrics;
}

void Win32PageCanvas::SelectFont(PageFont font) {
  const HFONT chosen = font == PageFont::Bold ? m_bold : m_normal;
  if (chosen == nullptr) return;
  const HGDIOBJ previous = ::SelectObject(m_dc, chosen);
  // Kept only the first time; later the previous font is one of the canvas's own.
  if (m_originalFont == nullptr) m_originalFont = previous;
}

bool Win32PageCanvas::DrawText(const std::string& text, const PageRect& rect,
                               std::uint32_t format) {
  RECT box = ToRect(rect);
  return ::DrawTextA(m_dc, text.c_str(), static_cast<int>(text.size()), &box, format) != 0;
}

bool Win32PageCanvas::FrameRect(const PageRect& rect) {
  const RECT box = ToRect(rect);
  // A stock brush is not deleted after use.
  return ::FrameRect(m_dc, &box, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))) != 0;
}

bool Win32PageCanvas::StartPage() { return ::StartPage(m_dc) > 0; }

bool Win32PageCanvas::EndPage() { return ::EndPage(m_dc) > 0; }

}  // namespace tallyfold::win32
