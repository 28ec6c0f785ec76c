// A recording PageCanvas: keeps every call in order, can be told to refuse a given draw or page
// call, and answers questions about the pages that came out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ports/page_canvas.h"

namespace tallyfold::testing {

struct CanvasCall {
  enum class Kind { SelectFont, Text, Frame, StartPage, EndPage };
  Kind kind = Kind::Text;
  PageFont font = PageFont::Normal;  // SelectFont: the font; Text: the font it was drawn in
  std::string text;
  PageRect rect;
  std::uint32_t format = 0;
  bool succeeded = true;
};

class RecordingCanvas final : public PageCanvas {
 public:
  // The n-th call (counting from 1) of its kind is refused; 0 never. Draws count texts and
  // frames together.
  int failDrawNumber = 0;
  int failStartPageNumber = 0;
  int failEndPageNumber = 0;

  void SelectFont(PageFont font) override;
  bool DrawText(const std::string& text, const PageRect& rect, std::uint32_t format) override;
  bool FrameRect(const PageRect& rect) override;
  bool StartPage() override;
  bool EndPage() override;

  const std::vector<CanvasCall>& calls() const { return m_calls; }

  // Pages started with success, counting from 0 in the queries below.
  int PageCount() const;
  // True when pages were started and ended in turn and none is left open.
  bool PagesBalanced() const;
  // True when every text and frame went onto a started page that was not yet ended.
  bool DrewOnlyOnOpenPages() const;

  // The calls made while the page was open (its StartPage and EndPage excluded).
  std::vector<CanvasCall> CallsOnPage(int page) const;
  std::vector<CanvasCall> TextsOnPage(int page) const;
  std::vector<CanvasCall> FramesOnPage(int page) const;
  // The distinct tops of the frames on the page, in the order drawn: one per framed text row.
  std::vector<int> FramedRowTops(int page) const;
  // The texts drawn on the page whose rectangle starts at that top, in the order drawn.
  std::vector<std::string> TextsAt(int page, int top) const;
  int DrawsAttempted() const { return m_draws; }

 private:
  bool Record(CanvasCall call, int& counter, int failNumber);

  std::vector<CanvasCall> m_calls;
  PageFont m_font = PageFont::Normal;
  int m_draws = 0;
  int m_starts = 0;
  int m_ends = 0;
};

}  // namespace tallyfold::testing
