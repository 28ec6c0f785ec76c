/*
 * Stores canvas calls in one ordered list and answers questions by replaying it. Draw and page
 * calls go through Record, which counts the attempt and decides whether it is refused; the queries
 * then walk the list and track whether a page is open. Refused calls stay in the list, marked as
 * not succeeded.
 */
#include "support/recording_canvas.h"

#include <algorithm>

namespace tallyfold::testing {

// The counter moves before the comparison, so the first call is number 1 and a failNumber of 0
// never matches. With 3, the third call is refused and the fourth succeeds again.
bool RecordingCanvas::Record(CanvasCall call, int& counter, int failNumber) {
  ++counter;
  call.succeeded = counter != failNumber;
  m_calls.push_back(std::move(call));
  return m_calls.back().succeeded;
}

// Font changes are not counted and cannot be refused. The font is kept for later texts, across
// pages too.
void RecordingCanvas::SelectFont(PageFont font) {
  m_font = font;
  CanvasCall call;
  call.kind = CanvasCall::Kind::SelectFont;
  call.font = font;
  m_calls.push_back(std::move(call));
}

bool RecordingCanvas::DrawText(const std::string& text, const PageRect& rect,
                               std::uint32_t format) {
  CanvasCall call;
  call.kind = CanvasCall::Kind::Text;
  call.font = m_font;
  call.text = text;
  call.rect = rect;
  call.format = format;
  return Record(std::move(call), m_draws, failDrawNumber);
}

bool RecordingCanvas::FrameRect(const PageRect& rect) {
  CanvasCall call;
  call.kind = CanvasCall::Kind::Frame;
  call.rect = rect;
  // Shares its counter with DrawText: after one text, the next frame is draw number 2.
  return Record(std::move(call), m_draws, failDrawNumber);
}

bool RecordingCanvas::StartPage() {
  CanvasCall call;
  call.kind = CanvasCall::Kind::StartPage;
  return Record(std::move(call), m_starts, failStartPageNumber);
}

bool RecordingCanvas::EndPage() {
  CanvasCall call;
  call.kind = CanvasCall::Kind::EndPage;
  return Record(std::move(call), m_ends, failEndPageNumber);
}

int RecordingCanvas::PageCount() const {
  return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [](const CanvasCall& c) {
    return c.kind == CanvasCall::Kind::StartPage && c.succeeded;
  }));
}

// A refused start leaves the page closed, so an EndPage after it makes the result false. An
// EndPage closes the page even if it was refused.
bool RecordingCanvas::PagesBalanced() const {
  bool open = false;
  for (const CanvasCall& call : m_calls) {
    if (call.kind == CanvasCall::Kind::StartPage) {
      if (open) return false;
      open = call.succeeded;
    } else if (call.kind == CanvasCall::Kind::EndPage) {
      if (!open) return false;
      open = false;
    }
  }
  return !open;
}

// Attempts count even when the draw itself was refused; font changes are allowed anywhere.
bool RecordingCanvas::DrewOnlyOnOpenPages() const {
  bool open = false;
  for (const CanvasCall& call : m_calls) {
    switch (call.kind) {
      case CanvasCall::Kind::StartPage: open = call.succeeded; break;
      case CanvasCall::Kind::EndPage: open = false; break;
      case CanvasCall::Kind::Text:
      case CanvasCall::Kind::Frame:
        if (!open) return false;
        break;
      case CanvasCall::Kind::SelectFont: break;
    }
  }
  return true;
}

// A refused StartPage does not use up a page number: after starts that succeed, fail and succeed,
// the pages are 0 and 1, and calls made after the failed start belong to neither. A page that does
// not exist gives an empty list.
std::vector<CanvasCall> RecordingCanvas::CallsOnPage(int page) const {
  std::vector<CanvasCall> onPage;
  int current = -1;
  bool open = false;
  for (const CanvasCall& call : m_calls) {
    if (call.kind == CanvasCall::Kind::StartPage) {
      if (call.succeeded) ++current;
      open = call.succeeded;
    } else if (call.kind == CanvasCall::Kind::EndPage) {
      open = false;
    } else if (open && current == page) {
      onPage.push_back(call);
    }
  }
  return onPage;
}

std::vector<CanvasCall> RecordingCanvas::TextsOnPage(int page) const {
  std::vector<CanvasCall> texts;
  for (const CanvasCall& call : CallsOnPage(page)) {
    if (call.kind == CanvasCall::Kind::Text) texts.push_back(call);
  }
  return texts;
}

std::vector<CanvasCall> RecordingCanvas::FramesOnPage(int page) const {
  std::vector<CanvasCall> frames;
  for (const CanvasCall& call : CallsOnPage(page)) {
    if (call.kind == CanvasCall::Kind::Frame) frames.push_back(call);
  }
  return frames;
}

std::vector<int> RecordingCanvas::FramedRowTops(int page) const {
  std::vector<int> tops;
  for (const CanvasCall& frame : FramesOnPage(page)) {
    // The linear search keeps the tops in first-drawn order, which a sorted set would lose.
    if (std::find(tops.begin(), tops.end(), frame.rect.top) == tops.end()) {
      tops.push_back(frame.rect.top);
    }
  }
  return tops;
}

std::vector<std::string> RecordingCanvas::TextsAt(int page, int top) const {
  std::vector<std::string> texts;
  for (const CanvasCall& call : TextsOnPage(page)) {
    if (call.rect.top == top) texts.push_back(call.text);
  }
  return texts;
}

}  // namespace tallyfold::testing
