// The register's scroll bar in the real window: the thumb is dragged with the mouse messages a
// person's drag sends (the scroll bar follows them in its own loop), on accounts far larger
// than the 16 bits a scroll message carries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

SCROLLINFO ScrollState() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(TheApp().scrollBar, SB_CTL, &info);
  return info;
}

// Records named by their place in the view: "Record 0", "Record 1", ...
std::vector<TransactionRecord> Numbered(int count) {
  std::vector<TransactionRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    records.push_back(MakeRecord(2024, 3, 1, "", "Record " + std::to_string(i), 1.25, 0));
  }
  return records;
}

std::string Record(int index) { return "Record " + std::to_string(index); }

// A window of the test's own: a message posted to it is dispatched by whatever loop runs, the
// scroll bar's drag loop included, so the test sees the register in the middle of a drag.
class Probe {
 public:
  Probe() {
    WNDCLASSA type{};
    type.lpfnWndProc = &Proc;
    type.hInstance = ::GetModuleHandleA(nullptr);
    type.lpszClassName = "TallyfoldTestProbe";
    ::RegisterClassA(&type);
    m_window = ::CreateWindowExA(0, type.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, type.hInstance, nullptr);
  }
  ~Probe() { ::DestroyWindow(m_window); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  void Post(std::function<void()> look) {
    s_looks.push_back(std::move(look));
    ::PostMessageA(m_window, WM_APP, 0, 0);
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP && !s_looks.empty()) {
      auto look = std::move(s_looks.front());
      s_looks.erase(s_looks.begin());
      look();
      return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  static inline std::vector<std::function<void()>> s_looks;
  HWND m_window = nullptr;
};

SCROLLBARINFO BarInfo() {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ::GetScrollBarInfo(TheApp().scrollBar, OBJID_CLIENT, &bar);
  return bar;
}

// The y of the thumb's middle, in the scroll bar's own pixels.
int ThumbMiddle() {
  const SCROLLBARINFO bar = BarInfo();
  return (bar.xyThumbTop + bar.xyThumbBottom) / 2;
}

// Where the thumb's middle is when the scroll bar shows this position.
int ThumbMiddleFor(int position) {
  const int current = ScrollState().nPos;
  const auto moveTo = [](int to) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = to;
    ::SetScrollInfo(TheApp().scrollBar, SB_CTL, &info, FALSE);
  };
  moveTo(position);
  const int middle = ThumbMiddle();
  moveTo(current);
  return middle;
}

// Presses the thumb, moves it to each position in turn (then look runs, inside the drag) and
// lets it go at the last one.
void DragThumb(const std::vector<int>& positions, const std::function<void(int)>& look = {}) {
  const HWND bar = TheApp().scrollBar;
  Probe probe;
  constexpr int x = 11;
  int y = ThumbMiddle();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    y = ThumbMiddleFor(positions[i]);
    ::PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    if (look) probe.Post([&look, i] { look(static_cast<int>(i)); });
  }
  ::PostMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  ::SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, ThumbMiddle()));
  PumpMessages();
}

// The thumb as the scroll bar leaves it at this position and lets it go: what a release
// there sends, with the position's low 16 bits in the message.
void ReleaseThumbAt(int position) {
  // Pressed (a press begins a new drag) and let go at once.
  win32::RegisterWindow::ThumbDrag& drag = TheApp().registerWindow.Drag();
  drag = {};
  drag.pressed = true;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(TheApp().scrollBar, SB_CTL, &info, TRUE);
  ::SendMessageA(MainWindow(), WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(TheApp().scrollBar));
  ::SendMessageA(MainWindow(), WM_VSCROLL, SB_ENDSCROLL,
                 reinterpret_cast<LPARAM>(TheApp().scrollBar));
  drag.pressed = false;
  PumpMessages();
}

class LargeAccountTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    path = OpenAccount("Large", Numbered(GetParam()));
    ASSERT_FALSE(path.empty());
  }
  void TearDown() override { CloseAccount(path); }
  std::string path;
};

TEST_P(LargeAccountTest, TheThumbReachesEveryRecordPast16Bits) {
  const int count = GetParam();
  MessageBoxHook hook;
  // The range holds the whole account: the last record's place is the highest position.
  SCROLLINFO state = ScrollState();
  EXPECT_EQ(state.nMin, 0);
  EXPECT_EQ(state.nMax - static_cast<int>(state.nPage) + 1, count - 1);
  EXPECT_EQ(state.nPage, 18u);
  EXPECT_EQ(state.nPos, count - 1);  // the focus is on the last record

  ReleaseThumbAt(35000);
  EXPECT_EQ(TheApp().account.list.topIndex, 35000);
  EXPECT_EQ(Text(0, 3), Record(35000));
  EXPECT_EQ(Text(17, 3), Record(35017));
  EXPECT_EQ(::GetFocus(), Field(0, 1));
  EXPECT_EQ(ScrollState().nPos, 35000);

  Press(VK_NEXT);
  EXPECT_EQ(Text(0, 3), Record(35018));
  EXPECT_EQ(ScrollState().nPos, 35018);
  Press(VK_NEXT);
  EXPECT_EQ(Text(0, 3), Record(35036));
  Press(VK_PRIOR);
  Press(VK_PRIOR);
  EXPECT_EQ(Text(0, 3), Record(35000));
  EXPECT_EQ(ScrollState().nPos, 35000);
  EXPECT_EQ(::GetFocus(), Field(0, 1));

  // Dragged with the mouse past the 16 bits, the thumb shows the record it points at.
  DragThumb({count - count / 10});
  const int dragged = ScrollState().nPos;
  EXPECT_GT(dragged, 32767);
  EXPECT_NEAR(dragged, count - count / 10, count / 100);
  EXPECT_EQ(TheApp().account.list.topIndex, dragged);
  EXPECT_EQ(Text(0, 3), Record(dragged));
  Press(VK_NEXT);
  EXPECT_EQ(Text(0, 3), Record(dragged + 18));
  Press(VK_PRIOR);
  EXPECT_EQ(Text(0, 3), Record(dragged));
  EXPECT_TRUE(hook.seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Records, LargeAccountTest, ::testing::Values(40001, 1000000));

class ScrollBarTest : public ::testing::Test {
 protected:
  void Open(int count) {
    path = OpenAccount("Scrolled", Numbered(count));
    ASSERT_FALSE(path.empty());
  }
  void TearDown() override { CloseAccount(path); }
  std::string path;
};

TEST_F(ScrollBarTest, TheThumbIsAsLongAsAPageAgainstTheView) {
  Open(90);
  const SCROLLBARINFO bar = BarInfo();
  const int arrows = 2 * ::GetSystemMetrics(SM_CYVSCROLL);
  const int track = (bar.rcScrollBar.bottom - bar.rcScrollBar.top) - arrows;
  // 18 rows of 90 records, the range running on for the last page: 18 of 107.
  EXPECT_NEAR(bar.dxyLineButton, track * 18 / 107, 2);  // the thumb's length
  // The focus on the last record: the thumb at the bottom.
  EXPECT_EQ(bar.xyThumbBottom, bar.rcScrollBar.bottom - bar.rcScrollBar.top - arrows / 2);
}

TEST_F(ScrollBarTest, TheRegisterFollowsTheThumbWhileItIsDragged) {
  Open(300);
  MessageBoxHook hook;
  // A change in the focused row, not yet committed.
  for (int i = 0; i < 3; ++i) ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_TAB, 1);
  ASSERT_EQ(::GetFocus(), Field(TheApp().grid->focusedRow(), 4));  // the payment of record 299
  ::SendMessageA(::GetFocus(), EM_SETSEL, 0, -1);
  for (char c : std::string("7.50")) ::SendMessageA(::GetFocus(), WM_CHAR, c, 1);

  std::vector<std::string> rowZero;
  std::vector<int> tops;
  DragThumb({100, 200, 150}, [&](int) {
    rowZero.push_back(Text(0, 3));
    tops.push_back(TheApp().account.list.topIndex);
  });
  ASSERT_EQ(rowZero.size(), 3u);
  // Each move shows its record at once, the focus on row 0 as a release puts it.
  for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_EQ(rowZero[i], Record(tops[i]));
  EXPECT_NEAR(tops[0], 100, 3);
  EXPECT_NEAR(tops[1], 200, 3);
  EXPECT_NEAR(tops[2], 150, 3);
  EXPECT_EQ(TheApp().account.list.topIndex, tops[2]);
  EXPECT_EQ(ScrollState().nPos, tops[2]);
  EXPECT_EQ(::GetFocus(), Field(0, 1));
  // The row left was committed when the drag began: the record holds the new payment.
  EXPECT_EQ(TheApp().account.list.tail->record->payment, 7.5);
  EXPECT_TRUE(hook.seen.empty());
}

TEST_F(ScrollBarTest, ARowThatCannotBeLeftEndsTheDragWithOneMessage) {
  Open(300);
  MessageBoxHook hook;
  const int top = TheApp().account.list.topIndex;
  const int focusedRow = TheApp().grid->focusedRow();
  const int position = ScrollState().nPos;
  // An amount that is not one, in the last record's payment.
  ::SendMessageA(Field(focusedRow, 4), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageA(Field(focusedRow, 4), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpMessages();
  ASSERT_EQ(::GetFocus(), Field(focusedRow, 4));
  for (char c : std::string("12x")) ::SendMessageA(::GetFocus(), WM_CHAR, c, 1);

  DragThumb({100, 200, 150});
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Amount Error");
  // The register stayed where it was, the thumb on the focused record, the focus in the row.
  EXPECT_EQ(TheApp().account.list.topIndex, top);
  EXPECT_EQ(ScrollState().nPos, position);
  EXPECT_EQ(::GetFocus(), Field(focusedRow, 4));
  EXPECT_EQ(Text(focusedRow, 3), Record(299));
}

TEST_F(ScrollBarTest, OneWheelMessageMovesOneRowAtMost) {
  Open(40);
  const int last = TheApp().grid->focusedRow();
  ASSERT_EQ(::GetFocus(), Field(last, 1));
  auto wheel = [](int delta) {
    ::SendMessageA(::GetFocus(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    PumpMessages();
  };
  // A fine wheel: a third of a notch twice is nothing yet, the third part makes a notch.
  wheel(40);
  wheel(40);
  EXPECT_EQ(::GetFocus(), Field(last, 1));
  wheel(40);
  EXPECT_EQ(::GetFocus(), Field(last - 1, 1));
  // Ten notches at once, away from the user and back: one row each.
  wheel(1200);
  EXPECT_EQ(::GetFocus(), Field(last - 2, 1));
  wheel(-1200);
  EXPECT_EQ(::GetFocus(), Field(last - 1, 1));
  wheel(-120);
  EXPECT_EQ(::GetFocus(), Field(last, 1));
  // Down from the last record's date by the wheel adds no blank record.
  wheel(-120);
  EXPECT_EQ(::GetFocus(), Field(last, 1));
  EXPECT_EQ(TheApp().account.list.size(), 40u);
}

TEST_F(ScrollBarTest, TheBottomMostPositionDoesNothingAndOneHigherShowsThatRecord) {
  Open(5);
  ASSERT_EQ(ScrollState().nPos, 4);
  ReleaseThumbAt(4);
  EXPECT_EQ(::GetFocus(), Field(4, 1));
  EXPECT_EQ(TheApp().account.list.size(), 5u);
  // The whole view fits: the thumb one place higher focuses that record directly.
  ReleaseThumbAt(3);
  EXPECT_EQ(::GetFocus(), Field(3, 1));
  EXPECT_EQ(Text(0, 3), Record(0));
  EXPECT_EQ(ScrollState().nPos, 3);
}

}  // namespace
}  // namespace tallyfold::win32test
