// The surfaces the Reports window's screen picture is drawn on: the page at twice its size (or
// its own, at scale 1) in a DIB section that a GDI+ bitmap draws on in place, shrunk into the
// page's own size and copied onto the window.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "reports/report_line_raster.h"

namespace tallyfold::win32::reports_window {

// The picture drawn at twice the size shrunk by averaging each 2 x 2 block, each channel
// rounded to the nearest: Wine's GDI+ scales images without filtering. The strides are in
// bytes, the pixels 32-bit. Two channels at a time, 16 bits apart: four of them and the
// rounding add up to at most 1,022, which never reaches the next one.
void ShrinkByHalf(const BYTE* from, std::size_t fromStride, BYTE* to, std::size_t toStride,
                  int width, int height);

// The screen picture's surfaces, kept from one paint to the next and from one opening of the
// window to the next (some 8 MB at the window's first size: made afresh, their first paint
// spent 4-6 ms under Wine on the fresh memory alone), and made again only when the picture's
// size or resolution changes: the page at scale times its size in a DIB section
// that a GDI+ bitmap draws on in place, and the page at its own size, in a DIB section of a
// memory DC, into which the big one is shrunk and which is copied onto the target.
class ScreenCanvas {
 public:
  ~ScreenCanvas() { Release(); }

  // Ready for a picture of that size and resolution; false if the surfaces cannot be made.
  bool Prepare(int width, int height, int dpi, int scale) {
    if (m_picture != nullptr && width == m_width && height == m_height && dpi == m_dpi &&
        scale == m_scale) {
      return true;
    }
    Release();
    m_dc = ::CreateCompatibleDC(nullptr);
    if (m_dc == nullptr) return false;
    m_big = MakeSurface(width * scale, height * scale, m_bigBits);
    m_shown = scale == 1 ? nullptr : MakeSurface(width, height, m_shownBits);
    if (m_big == nullptr || (scale != 1 && m_shown == nullptr)) {
      Release();
      return false;
    }
    if (scale == 1) m_shownBits = m_bigBits;
    m_old = ::SelectObject(m_dc, scale == 1 ? m_big : m_shown);
    m_picture = std::make_unique<Gdiplus::Bitmap>(width * scale, height * scale, width * scale * 4,
                                             PixelFormat32bppARGB,
                                             static_cast<BYTE*>(m_bigBits));
    if (m_picture->GetLastStatus() != Gdiplus::Ok) {
      Release();
      return false;
    }
    m_width = width;
    m_height = height;
    m_dpi = dpi;
    m_scale = scale;
    return true;
  }

  Gdiplus::Bitmap& Picture() { return *m_picture; }
  reports::PixelImage Pixels() {
    return {static_cast<std::uint32_t*>(m_bigBits), m_width * m_scale, m_height * m_scale};
  }

  // The big picture shrunk to the page's size, then copied to dc at left, top.
  void Show(HDC dc, int left, int top) {
    ::GdiFlush();
    if (m_scale == 2) {
      ShrinkByHalf(static_cast<const BYTE*>(m_bigBits), static_cast<std::size_t>(m_width) * 8,
                   static_cast<BYTE*>(m_shownBits), static_cast<std::size_t>(m_width) * 4,
                   m_width, m_height);
    }
    ::BitBlt(dc, left, top, m_width, m_height, m_dc, 0, 0, SRCCOPY);
  }

  void Release() {
    m_picture.reset();
    if (m_dc != nullptr && m_old != nullptr) ::SelectObject(m_dc, m_old);
    if (m_big != nullptr) ::DeleteObject(m_big);
    if (m_shown != nullptr) ::DeleteObject(m_shown);
    if (m_dc != nullptr) ::DeleteDC(m_dc);
    m_dc = nullptr;
    m_old = nullptr;
    m_big = m_shown = nullptr;
    m_bigBits = m_shownBits = nullptr;
    m_width = m_height = m_dpi = m_scale = 0;
  }

 private:
  // A top-down 32-bit DIB section.
  static HBITMAP MakeSurface(int width, int height, void*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits == nullptr) {
      ::DeleteObject(bitmap);
      return nullptr;
    }
    return bitmap;
  }

  int m_width = 0, m_height = 0, m_dpi = 0, m_scale = 0;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
  HBITMAP m_big = nullptr;
  HBITMAP m_shown = nullptr;
  void* m_bigBits = nullptr;
  void* m_shownBits = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> m_picture;
};

}  // namespace tallyfold::win32::reports_window
