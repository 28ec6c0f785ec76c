/*
 * Checks the program's dialog templates at three levels: the table that describes them, the
 * builder that turns a table entry into the bytes Windows reads, and the writer that lays down
 * those bytes. A small decoder reads the built bytes back and throws on anything malformed, so
 * most builder tests compare decoded values with the table or with the expected lists typed here.
 * The expected lists hold sizes in dialog units and styles without WS_CHILD, which the builder
 * adds. Base units of 8 and 16 leave coordinates as stored; other values scale them and drop the
 * fraction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_template_builder.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/window_styles.h"
#include "support/project_version.h"

namespace tallyfold {
namespace {

// ---------------------------------------------------------------------------------------
// A reader of the built bytes, independent of the builder: it decodes the template the way
// the dialog manager walks it and fails on anything out of place.

struct BuiltItem {
  // Where the item begins once padding is skipped, counted from the start of the template; the
  // alignment test needs it.
  std::size_t offset = 0;
  std::uint32_t style = 0;
  std::uint32_t extendedStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;
  std::u16string className;
  std::u16string text;
  // The last word of an item. The tests expect 0, meaning that no creation data follows.
  std::uint16_t creationData = 0;
};

// The decoded form of one template. The count is what the header claims and the vector is what was
// really read, so the two can be compared.
struct BuiltTemplate {
  std::uint32_t style = 0;
  std::uint32_t extendedStyle = 0;
  std::uint16_t count = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu, windowClass, title;
  std::vector<BuiltItem> items;
  // Bytes consumed by the decoder; Decode insists that this equals the length of the block.
  std::size_t size = 0;
};

// A cursor over the bytes that moves forward as values are taken. Reading beyond the end throws,
// so a template cut short fails its test instead of yielding stray values.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

  // The low byte comes first: 0x34 followed by 0x12 reads as 0x1234.
  std::uint16_t Word() {
    if (m_pos + 2 > m_bytes.size()) throw std::runtime_error("read past the end");
    const auto value = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return value;
  }
  // The same 16 bits taken as signed, so 0xFFFE reads as -2.
  std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
  // The two reads are separate statements because the order matters, low word first; inside one
  // expression C++ would not fix which call runs first.
  std::uint32_t DWord() {
    const std::uint32_t low = Word();
    const std::uint32_t high = Word();
    return low | (high << 16);
  }
  // Consumes the terminating zero word as well. A lone zero word therefore reads as an empty
  // string, which is also how an absent menu or window class comes back.
  std::u16string String() {
    std::u16string text;
    for (std::uint16_t c = Word(); c != 0; c = Word()) text.push_back(static_cast<char16_t>(c));
    return text;
  }
  // Skips to the next multiple of 4, insisting that the skipped bytes are zero.
  void SkipPadding() {
    // The position is counted from the start of the template, so 38 moves on to 40 and 40 stays
    // where it is.
    while (m_pos % 4 != 0) {
      if (m_pos >= m_bytes.size()) throw std::runtime_error("padding past the end");
      if (m_bytes[m_pos] != 0) throw std::runtime_error("non-zero padding");
      ++m_pos;
    }
  }
  std::size_t position() const { return m_pos; }

 private:
  // A reference, not a copy: the bytes must outlive the reader.
  const std::vector<std::uint8_t>& m_bytes;
  std::size_t m_pos = 0;
};

// Reads the fields in the order in which a dialog template stores them. Each call advances the
// cursor, so reordering two lines would shift every later value.
BuiltTemplate Decode(const std::vector<std::uint8_t>& bytes) {
  ByteReader in(bytes);
  BuiltTemplate t;
  t.style = in.DWord();
  t.extendedStyle = in.DWord();
  t.count = in.Word();
  t.x = in.Short();
  t.y = in.Short();
  t.cx = in.Short();
  t.cy = in.Short();
  t.menu = in.String();
  t.windowClass = in.String();
  t.title = in.String();
  // These extra fields are present only when the style bit is set; leaving them unread would make
  // the first item start in the wrong place.
  if ((t.style & 0x40) != 0) {  // DS_SETFONT: point size and typeface follow
    in.Word();
    in.String();
  }
  for (int i = 0; i < t.count; ++i) {
    // Padding stands before an item and not after it, so the last item may end on a boundary of 2.
    in.SkipPadding();
    BuiltItem item;
    item.offset = in.position();
    item.style = in.DWord();
    item.extendedStyle = in.DWord();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.Word();
    item.className = in.String();
    item.text = in.String();
    // Taken as a plain word; had it announced creation data, those bytes would be misread as the
    // next item or caught by the length check below.
    item.creationData = in.Word();
    t.items.push_back(item);
  }
  t.size = in.position();
  // Without this check, an item count that is too low would go unnoticed, its surplus items lying
  // unread at the end.
  if (t.size != bytes.size()) throw std::runtime_error("bytes after the last item");
  return t;
}

// The default base units make the builder's scaling an identity (x * 8 / 8, y * 16 / 16), so the
// decoded numbers can be compared directly with the table.
BuiltTemplate Build(int index, int bx = 8, int by = 16) {
  return Decode(BuildDialogTemplate(index, bx, by));
}

// Turns a view into a string so that both sides of a comparison have the same type.
std::u16string U16(std::u16string_view text) { return std::u16string(text); }

// Looks a control up in the table, not in the built bytes, and returns null when the id is absent.
// The pointer leads into the table's entry, so the table has to keep its entries alive after the
// call. The first match is enough because ids are unique within a template.
const DialogItemEntry* FindItem(int index, std::uint16_t id) {
  for (const DialogItemEntry& item : DialogTemplateTable(index).items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// What each dialog's control list says, typed from those lists.

constexpr std::uint32_t WsPopup = 0x80000000;
// The style bits are written out here instead of being taken from window_styles.h, so a wrong
// value in that header makes a comparison fail instead of changing both sides.
constexpr std::uint32_t WsChild = 0x40000000;
constexpr std::uint32_t WsVisible = 0x10000000;
// Contains the border bit: 0x00C00000 is 0x00800000 plus 0x00400000. A titled dialog therefore
// needs no separate border style.
constexpr std::uint32_t WsCaption = 0x00C00000;
constexpr std::uint32_t WsBorder = 0x00800000;
constexpr std::uint32_t WsSysMenu = 0x00080000;
constexpr std::uint32_t WsTabStop = 0x00010000;

constexpr std::uint32_t ModalTitled = WsPopup | WsCaption;

// The header values expected of one template; width and height are in dialog units, before any
// scaling.
struct ExpectedDialog {
  int index;
  const char16_t* title;
  std::uint32_t style;
  std::uint16_t cx, cy;
  std::size_t itemCount;  // the listed controls and the inert control
};

// One row per template, in table order. Rows 8 and 20 alone include the visible style; Windows
// leaves a modeless dialog hidden without it until the program shows it.
const ExpectedDialog kDialogs[] = {
    {0, u"Print Range", ModalTitled, 136, 119, 10},
    {1, u"Open Existing Account", ModalTitled, 122, 99, 7},
    {2, u"Delete Account Verification", ModalTitled, 122, 102, 9},
    {3, u"Delete Existing Account", ModalTitled, 122, 99, 7},
    {4, u"Create New Account", ModalTitled, 122, 99, 7},
    {5, u"Create New Account", ModalTitled, 112, 99, 8},
    {6, u"Create New Account", ModalTitled, 112, 90, 7},
    {7, u"", WsPopup | WsBorder, 170, 190, 5},
    {8, u"Printing", WsPopup | WsVisible | WsCaption, 100, 76, 5},
    {9, u"About", ModalTitled, 139, 175, 7},
    {10, u"Balance Checkbook", ModalTitled, 112, 99, 8},
    {11, u"Rename Account", ModalTitled, 122, 114, 9},
    {12, u"Account", ModalTitled, 170, 76, 4},
    {13, u"Create Password", ModalTitled, 111, 89, 7},
    {14, u"Confirm Password", ModalTitled, 111, 59, 5},
    {15, u"Password", ModalTitled, 111, 59, 5},
    {16, u"Password Incorrect", ModalTitled, 111, 59, 4},
    {17, u"Remove Password", ModalTitled, 121, 69, 5},
    {18, u"Change Password", ModalTitled, 111, 90, 7},
    {19, u"Confirm New Password", ModalTitled, 111, 59, 5},
    {20, u"Find", WsPopup | WsVisible | WsCaption | WsSysMenu, 177, 51, 7},
    {21, u"Checking Account Info", ModalTitled, 185, 180, 18},
};

// Every control of every template, in table order (which is also the tab order), as the
// dialogs' control lists give them: id, class, text, style (without WS_CHILD), x, y, cx, cy.
// Beyond those lists, every push button, check box and radio button is a tab stop and no
// label is one, so Tab reaches every control a person can use; and the delete confirmation
// defaults to Cancel.
struct ExpectedControl {
  // Also the key by which FindItem and the placement tests look a control up.
  std::uint16_t id;
  const char16_t* className;
  const char16_t* text;
  std::uint32_t style;
  std::uint16_t x, y, cx, cy;
};

constexpr std::uint32_t V = WsVisible;
constexpr std::uint32_t T = WsTabStop;
constexpr std::uint32_t WsVScroll = 0x00200000;
constexpr std::uint32_t WsGroup = 0x00020000;
// Button types are numbers in the low four bits, not flags to be combined. An automatic radio
// button (0x9) has bit 0x1 set as well, so code must mask with 0xF and compare the whole value to
// recognise a default button.
constexpr std::uint32_t BsPush = 0x0, BsDefault = 0x1, BsAutoCheck = 0x3, BsAutoRadio = 0x9,
                        BsGroupBox = 0x7;
// Static types are numbers too: 0x3 means an icon, not centred plus right-aligned.
constexpr std::uint32_t SsLeft = 0x0, SsCenter = 0x1, SsRight = 0x2, SsIcon = 0x3,
                        SsWhiteRect = 0x6, SsBlackFrame = 0x7;
// Edit styles, by contrast, are independent bits: a box that takes several lines has 0x0004 and
// 0x1000 together.
constexpr std::uint32_t EsMultiline = 0x0004, EsPassword = 0x0020, EsWantReturn = 0x1000;
constexpr std::uint32_t LbsNotify = 0x0001;

// Differs from the default style below by one bit, 0x10010000 against 0x10010001.
constexpr std::uint32_t PushStyle = V | T | BsPush;
constexpr std::uint32_t DefaultStyle = V | T | BsDefault;
constexpr std::uint32_t EditStyle = V | WsBorder | T;
// An ordinary edit plus the masking bit 0x20; with the child bit added by the builder, it comes to
// 0x50810020.
constexpr std::uint32_t PasswordStyle = EditStyle | EsPassword;
// Adds up to 0x10A10001: visible, border, vertical scroll bar, tab stop and notification.
constexpr std::uint32_t ListStyle = V | WsBorder | WsVScroll | T | LbsNotify;

// The one-unit white rectangle that closes each list below. It counts towards the number of
// controls in kDialogs.
const ExpectedControl kInert{845, u"static", u"", V | SsWhiteRect, 0, 0, 1, 1};

// About's "Version 1.05" follows the project version.
const std::u16string kAboutVersion = u"Version " + tallyfold::testing::ExpectedVersionText16();

// Indexed by template number, so the rows must stay in the order of kDialogs. Being declared with
// a fixed length, the array would hold an empty list for a missing row, which the count comparison
// then catches. The About row keeps a bare pointer into kAboutVersion, so that string has to be
// defined before this table and stay unchanged.
const std::vector<ExpectedControl> kControls[DialogTemplateCount] = {
    // 0 Print Range
    {{2500, u"STATIC", u"From:", V | SsLeft, 54, 50, 23, 9},
     {2501, u"STATIC", u"To:", V | SsLeft, 54, 64, 23, 9},
     // All and Range are one group of buttons that select themselves; From starts the next.
     {1000, u"BUTTON", u"&All", V | T | WsGroup | BsAutoRadio, 15, 31, 23, 12},
     {1001, u"BUTTON", u"&Range", V | T | BsAutoRadio, 15, 49, 32, 12},
     {2100, u"EDIT", u"", EditStyle | WsGroup, 79, 48, 33, 12},
     {2101, u"EDIT", u"", EditStyle, 79, 63, 33, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 29, 96, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 76, 96, 31, 14},
     {2504, u"button", u"Print Range", V | BsGroupBox, 8, 13, 117, 71},
     kInert},
    // 1 Open Existing Account
    {{2110, u"LISTBOX", u"", ListStyle, 6, 17, 111, 43},
     {2113, u"STATIC", u"CHECK1.CKB", V | SsLeft, 50, 63, 70, 9},
     {1, u"BUTTON", u"&OK", DefaultStyle, 26, 79, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 65, 79, 31, 14},
     {2500, u"STATIC", u"Account:", V | SsLeft, 6, 6, 33, 9},
     {2501, u"STATIC", u"File Name:", V | SsLeft, 6, 63, 37, 9},
     kInert},
    // 2 Delete Account Verification: Cancel is the default button
    {{2110, u"STATIC", u"CHECK1.CKB", V | SsCenter, 8, 19, 107, 9},
     {2500, u"STATIC", u"Account:", V | SsLeft, 6, 6, 33, 9},
     {2501, u"STATIC", u"File Name:", V | SsLeft, 6, 35, 37, 9},
     {1, u"BUTTON", u"&OK", PushStyle, 26, 50, 31, 14},
     {2, u"BUTTON", u"&Cancel", DefaultStyle, 65, 50, 31, 14},
     {2113, u"STATIC", u"CHECK1.CKB", V | SsLeft, 50, 35, 70, 9},
     {2502, u"STATIC", u"Deletion of this account is permanent.", V | SsLeft, 5, 79, 101, 18},
     {2503, u"static", u"", V | SsBlackFrame, 5, 72, 102, 2},
     kInert},
    // 3 Delete Existing Account: template 1 with its buttons last
    {{2110, u"LISTBOX", u"", ListStyle, 6, 17, 111, 43},
     {2113, u"STATIC", u"CHECK1.CKB", V | SsLeft, 50, 63, 70, 9},
     {2500, u"STATIC", u"Account:", V | SsLeft, 6, 6, 33, 9},
     {2501, u"STATIC", u"File Name:", V | SsLeft, 6, 63, 37, 9},
     {1, u"BUTTON", u"&OK", DefaultStyle, 26, 79, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 65, 79, 31, 14},
     kInert},
    // 4 Create New Account: the name
    {{2120, u"EDIT", u"", EditStyle, 5, 18, 111, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 26, 38, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 65, 38, 31, 14},
     {2500, u"STATIC", u"Checking Account Name:", V | SsLeft, 16, 6, 80, 9},
     {2501, u"STATIC",
      u"Enter a name for this checking account.  Examples:  Tom's Checking, State Bank.",
      V | SsLeft, 5, 69, 111, 27},
     {2502, u"static", u"", V | SsBlackFrame, 5, 62, 111, 2},
     kInert},
    // 5 Create New Account: the ending balance
    {{2120, u"EDIT", u"", EditStyle, 32, 18, 42, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 21, 38, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 60, 38, 31, 14},
     {2500, u"STATIC", u"Ending Balance:", V | SsLeft, 25, 6, 55, 9},
     {2501, u"STATIC",
      u"Enter the ending balance from your last statement for this checking account.",
      V | SsLeft, 5, 69, 101, 27},
     {2502, u"STATIC", u"$", V | SsLeft, 25, 20, 4, 9},
     {2503, u"static", u"", V | SsBlackFrame, 5, 62, 102, 2},
     kInert},
    // 6 Create New Account: the statement date (2501 is set when it opens)
    {{2120, u"EDIT", u"", EditStyle, 38, 18, 32, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 21, 38, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 60, 38, 31, 14},
     {2500, u"STATIC", u"Date:", V | SsLeft, 46, 6, 19, 9},
     {2501, u"STATIC", u"", V | SsLeft, 5, 63, 101, 27},
     {2503, u"static", u"", V | SsBlackFrame, 5, 58, 102, 2},
     kInert},
    // 7 the intro screen
    {{1032, u"BUTTON", u"Create &New Account", PushStyle, 11, 116, 148, 14},
     {1033, u"BUTTON", u"&Open Existing Account", PushStyle, 11, 134, 148, 14},
     {1034, u"BUTTON", u"Open Most &Recently Used Account", DefaultStyle, 11, 152, 148, 14},
     {2, u"BUTTON", u"&Quit", PushStyle, 68, 170, 34, 14},
     kInert},
    // 8 Printing
    {{2500, u"STATIC", u"Sending", V | SsCenter, 0, 10, 100, 9},
     {3070, u"STATIC", u"", V | SsCenter, 0, 20, 100, 9},
     {2501, u"STATIC", u"to print spooler.", V | SsCenter, 0, 30, 100, 9},
     {2, u"BUTTON", u"Cancel", DefaultStyle, 34, 50, 32, 14},
     kInert},
    // 9 About: the link opens the help page and is a tab stop too
    {{2500, u"STATIC", u"CheckIcon", V | SsIcon, 60, 17, 16, 16},
     {2501, u"STATIC", u"Tallyfold", V | SsCenter, 0, 41, 137, 9},
     {2502, u"STATIC", kAboutVersion.c_str(), V | SsCenter, 22, 51, 94, 9},
     {2505, u"STATIC", u"The Tallyfold developers", V | SsCenter, 22, 90, 94, 9},
     {2220, u"HotLinkText", u"Open the Tallyfold help page", V | T, 17, 128, 104, 8},
     {1, u"BUTTON", u"&OK", DefaultStyle, 48, 149, 42, 14},
     kInert},
    // 10 Balance Checkbook
    {{2120, u"EDIT", u"", EditStyle, 32, 18, 47, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 21, 38, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 60, 38, 31, 14},
     {2500, u"STATIC", u"Current Balance:", V | SsLeft, 28, 6, 55, 9},
     {2501, u"STATIC",
      u"Enter the current (ending) balance from your checking account bank statement.",
      V | SsLeft, 5, 69, 101, 26},
     {2502, u"STATIC", u"$", V | SsLeft, 25, 20, 4, 9},
     {2503, u"static", u"", V | SsBlackFrame, 5, 62, 102, 2},
     kInert},
    // 11 Rename Account
    {{2201, u"EDIT", u"", EditStyle, 5, 43, 111, 12},
     {2200, u"STATIC", u"Old Name", V | SsCenter, 5, 17, 111, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 26, 64, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 65, 64, 31, 14},
     {2500, u"STATIC", u"Current Name:", V | SsLeft, 5, 6, 80, 9},
     {2501, u"STATIC", u"New Name:", V | SsLeft, 5, 33, 80, 9},
     {2502, u"STATIC", u"Enter a new name for this checking account.", V | SsLeft, 5, 93, 101, 27},
     {2503, u"static", u"", V | SsBlackFrame, 5, 86, 102, 2},
     kInert},
    // 12 Account
    {{1032, u"BUTTON", u"Create &New Account", PushStyle, 11, 11, 148, 14},
     {1033, u"BUTTON", u"&Open Existing Account", DefaultStyle, 11, 32, 148, 14},
     {2, u"BUTTON", u"&Quit", PushStyle, 68, 53, 34, 14},
     kInert},
    // 13 Create Password
    {{2300, u"EDIT", u"", PasswordStyle, 25, 18, 60, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 18, 38, 30, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 58, 38, 30, 14},
     {2500, u"STATIC", u"Enter Password:", V | SsCenter, 23, 6, 64, 9},
     {2501, u"STATIC", u"Your password needs to be between 1 to 8 characters long.", V | SsLeft,
      5, 69, 100, 27},
     {2502, u"static", u"", V | SsBlackFrame, 5, 62, 100, 2},
     kInert},
    // 14 Confirm Password
    {{2300, u"EDIT", u"", PasswordStyle, 25, 18, 60, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 18, 38, 30, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 58, 38, 30, 14},
     {2500, u"STATIC", u"Re-enter Password:", V | SsCenter, 5, 6, 100, 9},
     kInert},
    // 15 Password
    {{2300, u"EDIT", u"", PasswordStyle, 25, 18, 60, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 18, 38, 30, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 58, 38, 30, 14},
     {2500, u"STATIC", u"Enter Password:", V | SsCenter, 23, 6, 64, 9},
     kInert},
    // 16 Password Incorrect
    {{4, u"BUTTON", u"&Retry", DefaultStyle, 12, 38, 36, 14},
     {2, u"BUTTON", u"&Quit", PushStyle, 58, 38, 36, 14},
     {2500, u"STATIC", u"The password you entered is not correct.", V | SsLeft, 5, 6, 100, 27},
     kInert},
    // 17 Remove Password
    {{2300, u"EDIT", u"", PasswordStyle, 25, 28, 60, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 18, 48, 30, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 58, 48, 30, 14},
     {2500, u"STATIC", u"To remove password protection, enter your password:", V | SsLeft, 5, 6,
      110, 18},
     kInert},
    // 18 Change Password
    {{2300, u"EDIT", u"", PasswordStyle, 25, 18, 60, 12},
     {2301, u"EDIT", u"", PasswordStyle, 25, 45, 60, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 18, 65, 30, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 58, 65, 30, 14},
     {2500, u"STATIC", u"Old Password:", V | SsCenter, 23, 6, 64, 9},
     {2501, u"STATIC", u"New Password:", V | SsCenter, 23, 33, 64, 9},
     kInert},
    // 19 Confirm New Password
    {{2300, u"EDIT", u"", PasswordStyle, 25, 18, 60, 12},
     {1, u"BUTTON", u"&OK", DefaultStyle, 18, 38, 30, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 58, 38, 30, 14},
     {2500, u"STATIC", u"Re-enter New Password:", V | SsCenter, 5, 6, 100, 9},
     kInert},
    // 20 Find
    {{2500, u"STATIC", u"&Find what:", V | SsLeft, 3, 6, 33, 9},
     {2310, u"EDIT", u"", EditStyle, 36, 5, 96, 10},
     {2311, u"BUTTON", u"Match &whole word only ", V | T | BsAutoCheck, 3, 21, 65, 10},
     {2312, u"BUTTON", u"Match &case ", V | T | BsAutoCheck, 3, 34, 39, 10},
     {1, u"BUTTON", u"&Find Next", DefaultStyle, 137, 4, 37, 12},
     {2, u"BUTTON", u"Cancel", PushStyle, 137, 19, 37, 12},
     kInert},
    // 21 Checking Account Info: no default button; the labels are no tab stops
    {{2320, u"EDIT", u"", EditStyle, 56, 10, 124, 12},
     {2321, u"EDIT", u"", EditStyle | EsMultiline | EsWantReturn, 56, 25, 124, 36},
     {2322, u"EDIT", u"", EditStyle, 56, 60, 124, 12},
     {2323, u"EDIT", u"", EditStyle, 56, 74, 124, 12},
     {2324, u"EDIT", u"", EditStyle, 56, 88, 124, 12},
     {2325, u"EDIT", u"", EditStyle, 56, 102, 30, 12},
     {2326, u"EDIT", u"", EditStyle | EsMultiline | EsWantReturn, 56, 116, 124, 36},
     {2500, u"static", u"Financial Institution:", V | SsRight, 3, 12, 50, 8},
     {2501, u"static", u"Address:", V | SsRight, 3, 25, 50, 8},
     {2502, u"static", u"Phone:", V | SsRight, 3, 62, 50, 8},
     {2503, u"static", u"Account #:", V | SsRight, 3, 76, 50, 8},
     {2504, u"static", u"Account Type:", V | SsRight, 3, 90, 50, 8},
     {2505, u"static", u"Interest Rate:", V | SsRight, 3, 104, 50, 8},
     {2506, u"static", u"Notes:", V | SsRight, 3, 116, 50, 8},
     {2507, u"static", u"%", V | SsLeft, 89, 104, 9, 8},
     {1, u"BUTTON", u"&OK", PushStyle, 57, 158, 31, 14},
     {2, u"BUTTON", u"&Cancel", PushStyle, 95, 158, 31, 14},
     kInert},
};

// ---------------------------------------------------------------------------------------
// The table

TEST(DialogTemplates, EveryTemplateHasItsTitleStyleAndSize) {
  // Makes sure no template is left out, since the loop below walks the expected rows and not the
  // table.
  ASSERT_EQ(std::size(kDialogs), static_cast<std::size_t>(DialogTemplateCount));
  for (const ExpectedDialog& e : kDialogs) {
    SCOPED_TRACE("template " + std::to_string(e.index));
    // The table entry is compared first and the built bytes afterwards, so a failure tells whether
    // the table or the builder is wrong.
    const DialogHeaderEntry& h = DialogTemplateTable(e.index).header;
    EXPECT_EQ(U16(h.title), std::u16string(e.title));
    EXPECT_EQ(h.style, e.style);
    EXPECT_EQ(h.cx, e.cx);
    EXPECT_EQ(h.cy, e.cy);
    // The stored position is the origin for all of them, and scaling leaves zero at zero.
    EXPECT_EQ(h.x, 0);
    EXPECT_EQ(h.y, 0);
    EXPECT_TRUE(h.menu.empty());
    EXPECT_TRUE(h.windowClass.empty());

    // Goes through the whole builder and decoder, which also proves that the block can be read to
    // its end.
    const BuiltTemplate built = Build(e.index);
    EXPECT_EQ(built.title, std::u16string(e.title));
    EXPECT_EQ(built.style, e.style);
    EXPECT_EQ(built.extendedStyle, 0u);
    EXPECT_EQ(built.menu, u"");
    EXPECT_EQ(built.windowClass, u"");
  }
}

TEST(DialogTemplates, EveryTemplateHoldsExactlyTheControlsOfItsList) {
  // Compared twice: the table entry, and what the builder makes of it for the usual system
  // font (base units 8 and 16 keep every value).
  for (const ExpectedDialog& e : kDialogs) {
    SCOPED_TRACE("template " + std::to_string(e.index));
    // Picked by the index stored in the row, not by the loop's position.
    const std::vector<ExpectedControl>& expected = kControls[e.index];
    // Ties the two hand-typed tables together: Print Range, for example, says 10 and lists nine
    // controls plus the inert one.
    EXPECT_EQ(expected.size(), e.itemCount);
    const DialogTemplate& dialog = DialogTemplateTable(e.index);
    const BuiltTemplate built = Build(e.index);
    // Sizes are asserted, not merely expected, because the loop indexes all three lists by the
    // same position and would run past a shorter one.
    ASSERT_EQ(dialog.items.size(), expected.size());
    ASSERT_EQ(built.items.size(), expected.size());
    // The count in the header is what Windows goes by when it walks the items, so it is checked
    // apart from the number decoded.
    EXPECT_EQ(built.count, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Matching by position and not by id makes the tab order part of the comparison.
      const ExpectedControl& want = expected[i];
      const DialogItemEntry& entry = dialog.items[i];
      const BuiltItem& item = built.items[i];
      SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id));
      EXPECT_EQ(entry.id, want.id);
      EXPECT_EQ(U16(entry.className), std::u16string(want.className));
      EXPECT_EQ(U16(entry.text), std::u16string(want.text));
      EXPECT_EQ(entry.style, want.style);
      EXPECT_EQ(entry.x, want.x);
      EXPECT_EQ(entry.y, want.y);
      EXPECT_EQ(entry.cx, want.cx);
      EXPECT_EQ(entry.cy, want.cy);

      EXPECT_EQ(item.id, want.id);
      EXPECT_EQ(item.className, std::u16string(want.className));
      EXPECT_EQ(item.text, std::u16string(want.text));
      // The builder's one addition to a control's style; the table side above is compared without
      // it.
      EXPECT_EQ(item.style, want.style | WsChild);
      EXPECT_EQ(item.x, want.x);
      EXPECT_EQ(item.y, want.y);
      EXPECT_EQ(item.cx, want.cx);
      EXPECT_EQ(item.cy, want.cy);
    }
  }
}

TEST(DialogTemplates, EveryControlAPersonUsesIsATabStopAndNoLabelIs) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    for (const DialogItemEntry& item : DialogTemplateTable(index).items) {
      SCOPED_TRACE("id " + std::to_string(item.id));
      const std::u16string className = U16(item.className);
      // The table uses both spellings and this comparison is case-sensitive, so each has to be
      // named.
      const bool isButton = className == u"BUTTON" || className == u"button";
      // A group box has the button class but is just a frame. Its type is 7, read through the mask
      // because type values share bits.
      const bool isGroupBox = isButton && (item.style & 0xF) == BsGroupBox;
      const bool usable = (isButton && !isGroupBox) || className == u"EDIT" ||
                          className == u"LISTBOX" || className == u"HotLinkText";
      // Compares both ways: a usable control without the style fails, and so does a label that has
      // it.
      EXPECT_EQ((item.style & WsTabStop) != 0, usable);
    }
  }
}

TEST(DialogTemplates, EveryTemplateEndsWithTheOneInertControl) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    const BuiltTemplate built = Build(index);
    // Asserted before the last element is taken, which an empty list does not have.
    ASSERT_FALSE(built.items.empty());
    // Decoded from the built bytes, so the check also covers the builder's treatment of the final
    // item.
    const BuiltItem& last = built.items.back();
    EXPECT_EQ(last.id, 845);
    EXPECT_EQ(last.className, u"static");
    EXPECT_EQ(last.text, u"");
    EXPECT_EQ(last.x, 0);
    EXPECT_EQ(last.y, 0);
    EXPECT_EQ(last.cx, 1);
    EXPECT_EQ(last.cy, 1);
    EXPECT_EQ(last.style, 0x50000006u);  // WS_CHILD | WS_VISIBLE | SS_WHITERECT
    // Counting by id shows that the control appears once in the template, and not merely at its
    // end.
    const auto inert = std::count_if(built.items.begin(), built.items.end(),
                                     [](const BuiltItem& item) { return item.id == 845; });
    EXPECT_EQ(inert, 1);
  }
}

// Fails with the offending id when two controls of one template share it; the same id in different
// templates is allowed, as with 1 for OK.
TEST(DialogTemplates, ControlIdsAreUniqueWithinEachTemplate) {
  // PlaceDialog finds every control by its id.
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    std::set<std::uint16_t> ids;
    for (const DialogItemEntry& item : DialogTemplateTable(index).items) {
      // Inserting into the set reports false in its second member when the id was there already.
      EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id << " twice";
    }
  }
}

TEST(DialogTemplates, NoTemplateSetsAFontOrLeavesWsChildToTheTable) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    const DialogTemplate& dialog = DialogTemplateTable(index);
    EXPECT_EQ(dialog.header.style & 0x40u, 0u) << "DS_SETFONT";
    // The dialog-specific styles tested here sit in the low byte, which includes the font bit. The
    // line above is therefore implied by this one, but names the font in its message.
    EXPECT_EQ(dialog.header.style & 0xFFu, 0u) << "a DS_ style";
    for (const DialogItemEntry& item : dialog.items) {
      // Keeps the division of work: the table leaves the child bit out and the builder supplies
      // it.
      EXPECT_EQ(item.style & WsChild, 0u) << "id " << item.id;
      // A control lacking this bit would be created hidden.
      EXPECT_NE(item.style & WsVisible, 0u) << "id " << item.id;
    }
  }
}

TEST(DialogTemplates, ClassesAreNamedAsTheControlListsSpellThem) {
  // Exact spellings, so "Button" would be refused even though Windows ignores case in class names.
  const std::set<std::u16string> known = {u"BUTTON", u"button", u"STATIC", u"static",
                                          u"EDIT",   u"LISTBOX", u"HotLinkText"};
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    // Looks at decoded names, so a class written by the builder in another form would fail here as
    // well.
    for (const BuiltItem& item : Build(index).items) {
      EXPECT_EQ(known.count(item.className), 1u) << "id " << item.id;
    }
  }
  struct Case {
    int index;
    std::uint16_t id;
    const char16_t* className;
  };
  // A sample with at least one control of each of the seven spellings, pinning which control uses
  // which.
  const Case cases[] = {
      {0, 2504, u"button"},  {0, 1000, u"BUTTON"}, {0, 2100, u"EDIT"},
      {0, 2500, u"STATIC"},  {1, 2110, u"LISTBOX"}, {3, 2110, u"LISTBOX"},
      {9, 2220, u"HotLinkText"}, {13, 2502, u"static"}, {21, 2500, u"static"},
      {21, 2507, u"static"}, {21, 2320, u"EDIT"},   {20, 2311, u"BUTTON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("template " + std::to_string(c.index) + " id " + std::to_string(c.id));
    const DialogItemEntry* item = FindItem(c.index, c.id);
    // Stops before the pointer is followed if the id is gone from the template.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(U16(item->className), std::u16string(c.className));
  }
}

TEST(DialogTemplates, EachDialogHasTheDefaultButtonItsListGives) {
  // 0 for none: the account information dialog has no default push button.
  // The delete confirmation defaults to Cancel: Enter keeps the account.
  const std::uint16_t defaults[DialogTemplateCount] = {1, 1, 2,    1, 1, 1, 1, 1034, 2, 1, 1,
                                                        1, 1033, 1, 1, 1, 4, 1, 1,    1, 1, 0};
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    std::vector<std::uint16_t> found;
    for (const DialogItemEntry& item : DialogTemplateTable(index).items) {
      const bool isButton = item.className == u"BUTTON" || item.className == u"button";
      // Comparing the masked value matters: a plain test of bit 0x1 would also pick up radio
      // buttons (0x9), check boxes (0x3) and group boxes (0x7).
      if (isButton && (item.style & 0xF) == style::DefPushButton) found.push_back(item.id);
    }
    if (defaults[index] == 0) {
      EXPECT_TRUE(found.empty());
    } else {
      // Compares the whole list, so a second default button in the same dialog fails just as a
      // wrong one does.
      EXPECT_EQ(found, std::vector<std::uint16_t>{defaults[index]});
    }
  }
}

TEST(DialogTemplates, EditsAreBorderedTabStopsAndOnlyPasswordBoxesMask) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    // Templates 13 to 19 are the password dialogs. Number 16 has no edit box, so it adds nothing
    // to the check.
    const bool passwordDialog = index >= 13 && index <= 19;
    for (const DialogItemEntry& item : DialogTemplateTable(index).items) {
      if (item.className != u"EDIT") continue;
      SCOPED_TRACE("id " + std::to_string(item.id));
      // A box may start a group of controls (the range dialog's From, after its radio buttons).
      EXPECT_EQ(item.style & ~(style::EditPassword | style::EditMultiline | style::EditWantReturn |
                               style::Group),
                WsVisible | WsBorder | WsTabStop);
      // Works in both directions: a password box that shows its text fails, and so does an
      // ordinary box that hides it.
      EXPECT_EQ((item.style & style::EditPassword) != 0, passwordDialog);
      // Boxes start empty in the template; a starting value has to be set when the dialog opens.
      EXPECT_TRUE(item.text.empty());
    }
  }
}

// Field number, position in the item list and control id must run in step here: field 0 is item 0
// with id 2320, field 6 is item 6 with id 2326.
TEST(DialogTemplates, AccountInfoEditsComeFirstAndTwoOfThemTakeLines) {
  const DialogTemplate& dialog = DialogTemplateTable(AccountInfoDialogIndex);
  // The loop below indexes the first items without looking further, so the seven have to be there.
  ASSERT_GE(dialog.items.size(), 7u);
  const std::uint32_t multiline = 0x0004 | 0x1000;  // ES_MULTILINE | ES_WANTRETURN
  for (int field = 0; field < InfoEditCount; ++field) {
    const DialogItemEntry& item = dialog.items[static_cast<std::size_t>(field)];
    SCOPED_TRACE("field " + std::to_string(field));
    EXPECT_EQ(item.id, 2320 + field);
    // The literal above fixes the number and this line fixes the constant, so the two cannot drift
    // apart.
    EXPECT_EQ(item.id, IdInfoFirstEdit + field);
    EXPECT_EQ(U16(item.className), u"EDIT");
    // The address (2321) and the notes (2326). They are 36 units high where the others have 12,
    // and Enter starts a new line in them.
    const bool takesLines = item.id == 2321 || item.id == 2326;
    EXPECT_EQ(item.style, WsVisible | WsBorder | WsTabStop | (takesLines ? multiline : 0u));
    EXPECT_EQ(item.cy, takesLines ? 36 : 12);
  }
  // The labels are right-aligned statics, the "%" sign left-aligned after the rate; none is a
  // tab stop, where the focus would vanish.
  for (std::uint16_t id = 2500; id <= 2507; ++id) {
    EXPECT_EQ(FindItem(AccountInfoDialogIndex, id)->style & WsTabStop, 0u) << id;
  }
  // The whole style is compared: 0x2 aligns the label right against its box, while the percent
  // sign below has type 0x0, left-aligned.
  EXPECT_EQ(FindItem(AccountInfoDialogIndex, 2500)->style, WsVisible | 0x2);
  EXPECT_EQ(FindItem(AccountInfoDialogIndex, 2507)->style, WsVisible | 0x0);
}

TEST(DialogTemplates, PasswordPromptMasksItsBox) {
  // Checks the bytes that Windows gets and not just the table, since a lost masking bit would show
  // the password on screen.
  const BuiltTemplate built = Build(PasswordDialog);
  ASSERT_FALSE(built.items.empty());
  EXPECT_EQ(built.items[0].id, 2300);
  // WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD
  EXPECT_EQ(built.items[0].style, 0x50810020u);
  // The change dialog has two boxes; this is the second, for the new password.
  EXPECT_EQ(FindItem(ChangePasswordDialog, 2301)->style & 0x20u, 0x20u);
}

TEST(DialogTemplates, PasswordDialogsPlacedByAnotherTemplateUseOnlyItsIds) {
  // The entry procedure places templates 14 and 19 as template 13, the prompt procedure
  // places 17 as 15: their controls must be found among that template's ids.
  struct Case {
    int placed;
    int placedAs;
  };
  // Holds in one direction only: template 13 has 2501 and 2502, which 14 lacks, but everything in
  // 14 (2300, 1, 2, 2500 and 845) is found in 13.
  const Case cases[] = {{14, 13}, {19, 13}, {17, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE("template " + std::to_string(c.placed));
    for (const DialogItemEntry& item : DialogTemplateTable(c.placed).items) {
      EXPECT_NE(FindItem(c.placedAs, item.id), nullptr) << "id " << item.id;
    }
  }
}

// The two templates must hold the same controls with the same geometry, style and text. The order
// itself is not looked at here; the comparison with kControls fixes it.
TEST(DialogTemplates, DeleteChooserIsTheOpenChooserWithItsButtonsLast) {
  const DialogTemplate& open = DialogTemplateTable(OpenAccountDialog);
  const DialogTemplate& del = DialogTemplateTable(DeleteAccountDialog);
  // Equal sizes, together with unique ids and a match for each one, mean that neither template has
  // a control the other lacks.
  ASSERT_EQ(open.items.size(), del.items.size());
  for (const DialogItemEntry& item : del.items) {
    SCOPED_TRACE("id " + std::to_string(item.id));
    // Found by id because the positions differ: OK is the third control in one template and the
    // fifth in the other.
    const DialogItemEntry* same = FindItem(OpenAccountDialog, item.id);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(item.x, same->x);
    EXPECT_EQ(item.y, same->y);
    EXPECT_EQ(item.cx, same->cx);
    EXPECT_EQ(item.cy, same->cy);
    EXPECT_EQ(item.style, same->style);
    EXPECT_EQ(U16(item.className), U16(same->className));
    EXPECT_EQ(U16(item.text), U16(same->text));
  }
  // The list box notifies its owner of selection changes and double-clicks.
  EXPECT_EQ(FindItem(OpenAccountDialog, 2110)->style, 0x10A10001u);
}

TEST(DialogTemplates, AboutBoxShowsTheIconTheMakerAndTheLinkToTheHelpPage) {
  const DialogItemEntry* link = FindItem(AboutDialog, 2220);
  // Asserted first, as the lines below follow the pointer.
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(U16(link->className), u"HotLinkText");
  EXPECT_EQ(link->style, WsVisible | WsTabStop);
  // There is no web site: the link opens the help page and says so.
  EXPECT_EQ(U16(link->text), u"Open the Tallyfold help page");
  // The table and the shared constant must carry the same words; the literal above says which
  // words those are.
  EXPECT_EQ(U16(link->text), U16(AboutLinkText));
  EXPECT_EQ(U16(FindItem(AboutDialog, 2505)->text), u"The Tallyfold developers");
  const DialogItemEntry* icon = FindItem(AboutDialog, 2500);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->style, WsVisible | 0x3);  // SS_ICON
  // For a static control of the icon type, the text is the name of an icon resource and is not
  // shown as words.
  EXPECT_EQ(U16(icon->text), u"CheckIcon");
}

TEST(DialogTemplates, IndexOutsideTheTableIsRefused) {
  // One below the first index, one above the last (21), and one far outside.
  for (const int index : {-1, 22, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(DialogTemplateTable(index), std::out_of_range);
    // The builder has to refuse a bad index in the same way as the table does.
    EXPECT_THROW(BuildDialogTemplate(index, 8, 16), std::out_of_range);
  }
  // The two ends of the valid range, so a bound that is off by one is noticed on either side.
  EXPECT_NO_THROW(DialogTemplateTable(0));
  EXPECT_NO_THROW(DialogTemplateTable(21));
}

// ---------------------------------------------------------------------------------------
// The builder

void AppendUtf16z(std::vector<std::uint8_t>& bytes, std::u16string_view text) {
  // Written low byte first, as the builder must do it: U+20AC becomes 0xAC, 0x20.
  for (const char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  // The terminator is a full 16-bit zero, hence two bytes.
  bytes.push_back(0);
  bytes.push_back(0);
}

// Checks the layout without the decoder, so a mistake made alike in builder and decoder cannot
// hide.
TEST(DialogTemplateBuilder, WritesTheHeaderAndFirstItemByteForByte) {
  // The header takes 38 bytes: 18 for the fixed fields, 2 each for the absent menu and class, and
  // 16 for "Account" with its terminator. Two zero bytes then bring the first item to offset 40.
  std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0xC0, 0x80,  // WS_POPUP | WS_CAPTION
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x04, 0x00,              // four items
      0x00, 0x00, 0x00, 0x00,  // x, y
      0xAA, 0x00, 0x4C, 0x00,  // 170 x 76
      0x00, 0x00,              // no menu
      0x00, 0x00,              // the system dialog class
      'A',  0x00, 'c',  0x00, 'c', 0x00, 'o', 0x00, 'u', 0x00, 'n', 0x00, 't', 0x00, 0x00, 0x00,
      0x00, 0x00,              // 38 bytes so far: padding to 40
      0x00, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x0B, 0x00, 0x0B, 0x00, 0x94, 0x00, 0x0E, 0x00,  // 11, 11, 148, 14
      0x08, 0x04,                                      // id 1032
      'B',  0x00, 'U',  0x00, 'T', 0x00, 'T', 0x00, 'O', 0x00, 'N', 0x00, 0x00, 0x00,
  };
  AppendUtf16z(expected, u"Create &New Account");
  // Part of the item even when there is no data to follow.
  expected.push_back(0x00);  // no creation data
  expected.push_back(0x00);

  const std::vector<std::uint8_t> bytes = BuildDialogTemplate(AccountChoiceDialog, 8, 16);
  // Guards the range taken below, which would reach past the end of a shorter result.
  ASSERT_GE(bytes.size(), expected.size());
  // Compares just the beginning; the remaining items are covered by the tests that decode the
  // whole block.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + expected.size()), expected);
}

TEST(DialogTemplateBuilder, DecodesBackToTheTableEntries) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    const DialogTemplate& dialog = DialogTemplateTable(index);
    BuiltTemplate built;
    // Decode throws on a malformed block, and this turns the exception into a failure that names
    // the template. The variable is declared outside because the assignment happens inside the
    // macro.
    ASSERT_NO_THROW(built = Build(index));
    ASSERT_EQ(built.items.size(), dialog.items.size());
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
      const DialogItemEntry& entry = dialog.items[i];
      const BuiltItem& item = built.items[i];
      SCOPED_TRACE("id " + std::to_string(entry.id));
      EXPECT_EQ(item.style, entry.style | WsChild);
      EXPECT_EQ(item.extendedStyle, 0u);
      EXPECT_EQ(item.id, entry.id);
      EXPECT_EQ(item.className, U16(entry.className));
      // In a template, a first word of 0xFFFF says that a predefined class number follows in place
      // of a name; the table's names have to be written out.
      EXPECT_NE(item.className.substr(0, 1), u"\xFFFF") << "a class ordinal";
      EXPECT_EQ(item.text, U16(entry.text));
      EXPECT_EQ(item.creationData, 0);
    }
  }
}

TEST(DialogTemplateBuilder, SystemFontBaseUnitsKeepTheStoredValues) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    const DialogTemplate& dialog = DialogTemplateTable(index);
    // Passes the base units explicitly, since they are the subject here: 136 * 8 / 8 is 136 and
    // 119 * 16 / 16 is 119.
    const BuiltTemplate built = Build(index, 8, 16);
    EXPECT_EQ(built.cx, dialog.header.cx);
    EXPECT_EQ(built.cy, dialog.header.cy);
    ASSERT_EQ(built.items.size(), dialog.items.size());
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
      SCOPED_TRACE("id " + std::to_string(dialog.items[i].id));
      EXPECT_EQ(built.items[i].x, dialog.items[i].x);
      EXPECT_EQ(built.items[i].y, dialog.items[i].y);
      EXPECT_EQ(built.items[i].cx, dialog.items[i].cx);
      EXPECT_EQ(built.items[i].cy, dialog.items[i].cy);
    }
  }
}

TEST(DialogTemplateBuilder, OtherBaseUnitsScaleAndTruncate) {
  // Template 0 is 136 x 119; its group box sits at (8, 13), 117 x 71.
  struct Case {
    int bx, by;
    // Signed, like the fields in the decoded template, so the comparisons need no conversion.
    std::int16_t cx, cy;                        // the dialog
    std::int16_t boxX, boxY, boxCx, boxCy;      // the group box
  };
  // The group box shows the rounding best: at 10 and 20 its width is 117 * 8 / 10 = 93.6 and its
  // height 71 * 16 / 20 = 56.8, stored as 93 and 56. At 6 and 13 its y stays exact, 13 * 16 / 13 =
  // 16, while its x is 10.67, stored as 10.
  const Case cases[] = {
      {8, 16, 136, 119, 8, 13, 117, 71},
      {10, 20, 108, 95, 6, 10, 93, 56},     // 136*8/10 = 108.8, 119*16/20 = 95.2, ...
      {6, 13, 181, 146, 10, 16, 156, 87},   // 136*8/6 = 181.3, 119*16/13 = 146.5, ...
      {16, 32, 68, 59, 4, 6, 58, 35},       // halves, rounded down: 119 -> 59, 13 -> 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("base units " + std::to_string(c.bx) + ", " + std::to_string(c.by));
    const BuiltTemplate built = Build(PrintRangeDialog, c.bx, c.by);
    EXPECT_EQ(built.x, 0);
    EXPECT_EQ(built.y, 0);
    EXPECT_EQ(built.cx, c.cx);
    EXPECT_EQ(built.cy, c.cy);
    // Searched by id, so the test does not depend on where the box stands in the list.
    const auto box = std::find_if(built.items.begin(), built.items.end(),
                                  [](const BuiltItem& item) { return item.id == 2504; });
    // The iterator may be followed only once it is known not to be the end.
    ASSERT_NE(box, built.items.end());
    EXPECT_EQ(box->x, c.boxX);
    EXPECT_EQ(box->y, c.boxY);
    EXPECT_EQ(box->cx, c.boxCx);
    EXPECT_EQ(box->cy, c.boxCy);
  }
}

TEST(DialogTemplateBuilder, ConvertsEveryItemOfEveryTemplate) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    const DialogTemplate& dialog = DialogTemplateTable(index);
    // Base units larger than 8 and 16 shrink the numbers, and many of the divisions leave a
    // remainder.
    const BuiltTemplate built = Build(index, 10, 20);
    EXPECT_EQ(built.cx, dialog.header.cx * 8 / 10);
    EXPECT_EQ(built.cy, dialog.header.cy * 16 / 20);
    ASSERT_EQ(built.items.size(), dialog.items.size());
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
      const DialogItemEntry& entry = dialog.items[i];
      SCOPED_TRACE("id " + std::to_string(entry.id));
      // Multiplication comes before division, as whole numbers lose their fraction at the
      // division: 15 * 8 / 10 is 12, whereas 15 / 10 * 8 would be 8.
      EXPECT_EQ(built.items[i].x, entry.x * 8 / 10);
      EXPECT_EQ(built.items[i].y, entry.y * 16 / 20);
      // Small sizes can vanish: the inert control's width of 1 becomes 8 / 10, which is 0.
      EXPECT_EQ(built.items[i].cx, entry.cx * 8 / 10);
      EXPECT_EQ(built.items[i].cy, entry.cy * 16 / 20);
    }
  }
}

TEST(DialogTemplateBuilder, ItemsStartOnFourByteBoundaries) {
  // Set once a gap is seen between two items; it stays set across templates.
  bool sawPadding = false;
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE("template " + std::to_string(index));
    BuiltTemplate built;
    ASSERT_NO_THROW(built = Build(index));  // the reader refuses non-zero padding
    // Starts afresh for each template; 0 marks that no item has been seen yet.
    std::size_t previousEnd = 0;
    for (const BuiltItem& item : built.items) {
      EXPECT_EQ(item.offset % 4, 0u) << "id " << item.id;
      // A start that differs from the computed end of the previous item means padding was put
      // between them. The first item of template 12 runs from 40 to 114, so the next one starts at
      // 116.
      if (previousEnd != 0 && item.offset != previousEnd) sawPadding = true;
      // The fixed part is 18 bytes, then the two strings and the creation-data word.
      previousEnd = item.offset + 18 + 2 * (item.className.size() + 1) +
                    2 * (item.text.size() + 1) + 2;
    }
  }
  // Without a single gap in the whole table, the alignment check could pass although the builder
  // did no aligning.
  EXPECT_TRUE(sawPadding);
}

TEST(DialogTemplateBuilder, EveryTemplateFitsItsBlock) {
  std::size_t largest = 0;
  int largestIndex = -1;
  for (int index = 0; index < DialogTemplateCount; ++index) {
    // Measured on the raw bytes, as the block size limits them and not the number of controls.
    const std::size_t size = BuildDialogTemplate(index, 8, 16).size();
    EXPECT_LE(size, DialogTemplateBlockSize) << "template " << index;
    // Strictly greater, so the first of several equally large templates would be kept.
    if (size > largest) {
      largest = size;
      largestIndex = index;
    }
  }
  // The dialog with the most controls is also the largest. A change here is a hint that some other
  // template has grown a lot.
  EXPECT_EQ(largestIndex, AccountInfoDialogIndex);
  // Leaves ample room below the block size fixed in the next line.
  EXPECT_LT(largest, 900u);
  EXPECT_EQ(DialogTemplateBlockSize, 4096u);
}

TEST(DialogTemplateBuilder, RefusesBaseUnitsThatAreNotPositive) {
  struct Case {
    int bx, by;
  };
  // Base units are divisors in the scaling, so zero has no result, and a negative one would turn
  // sizes negative. Each axis is tried by itself, since either one alone must be refused.
  const Case cases[] = {{0, 16}, {8, 0}, {0, 0}, {-8, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bx) + ", " + std::to_string(c.by));
    EXPECT_THROW(BuildDialogTemplate(PrintRangeDialog, c.bx, c.by), std::invalid_argument);
  }
}

// A dialog that lays out its controls itself describes its template: it is written as given,
// in dialog units, with no conversion, and must still fit the block.
TEST(DialogTemplateBuilder, WritesADescribedTemplateAsGiven) {
  DialogTemplate described;
  // The style is a titled popup with a system menu, plus 0x84 in the low byte. The font bit 0x40
  // is not among them, so the decoder expects no font fields after the title.
  described.header = {0x80C80084u, 0, 0, 400, 240, {}, {}, u"Import", 0, {}};
  // Fields run x, y, width, height, id, style, class, text. The 1 by 1 sizes are placeholders for
  // a dialog that lays out its controls later.
  described.items = {
      {0, 0, 1, 1, 3002, 0x10800001u, u"SysListView32", u""},
      {0, 0, 1, 1, 1, 0x10010001u, u"BUTTON", u"&Import"},
  };
  const BuiltTemplate t = Decode(BuildDialogTemplate(described));
  EXPECT_EQ(t.style, 0x80C80084u);
  EXPECT_EQ(t.count, 2);
  EXPECT_EQ(t.cx, 400);
  EXPECT_EQ(t.cy, 240);
  EXPECT_EQ(t.title, u"Import");
  ASSERT_EQ(t.items.size(), 2u);
  EXPECT_EQ(t.items[0].className, u"SysListView32");
  EXPECT_EQ(t.items[0].id, 3002);
  // The child bit is added on this path too: 0x10800001 becomes 0x50800001.
  EXPECT_EQ(t.items[0].style, 0x50800001u);  // made a child
  EXPECT_EQ(t.items[1].text, u"&Import");
  for (const BuiltItem& item : t.items) {
    // Sizes come back unscaled; a conversion with base units above 8 and 16 would have made them
    // 0.
    EXPECT_EQ(item.cx, 1);
    EXPECT_EQ(item.cy, 1);
  }

  // An item of this kind takes 96 bytes: 18 fixed, 14 for the class, 62 for the text and 2 for the
  // data word. Two hundred of them make 19,200, far over the block of 4096.
  described.items.assign(200, {0, 0, 1, 1, 1, 0, u"BUTTON", u"A text long enough to overflow"});
  EXPECT_THROW(BuildDialogTemplate(described), std::length_error);
}

// ---------------------------------------------------------------------------------------
// The writer

TEST(DialogTemplateWriter, WritesLittleEndianWordsAndDWords) {
  DialogTemplateWriter out;
  out.Word(0x1234);
  out.DWord(0x80C00040);
  out.Short(-2);
  // The values follow one another with no gap: 34 12, then 40 00 C0 80, then FE FF, which is -2 in
  // 16 bits.
  EXPECT_EQ(out.bytes(), (std::vector<std::uint8_t>{0x34, 0x12, 0x40, 0x00, 0xC0, 0x80, 0xFE,
                                                     0xFF}));
}

TEST(DialogTemplateWriter, WritesZeroTerminatedUtf16Strings) {
  struct Case {
    const char16_t* text;
    std::vector<std::uint8_t> bytes;
  };
  // The empty string still yields its terminator. The last row has characters beyond ASCII, where
  // the high byte or the low byte would show an error in order or width.
  const Case cases[] = {
      {u"", {0x00, 0x00}},
      {u"Ok", {'O', 0x00, 'k', 0x00, 0x00, 0x00}},
      {u"\u00E9\u20AC", {0xE9, 0x00, 0xAC, 0x20, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    DialogTemplateWriter out;
    out.String(c.text);
    EXPECT_EQ(out.bytes(), c.bytes);
  }
}

TEST(DialogTemplateWriter, AlignsWithZerosOnlyWhenNeeded) {
  struct Case {
    std::size_t written;
    std::size_t aligned;
  };
  // Covers a start already aligned, which must stay as it is, and starts two bytes short; 38 is
  // where the header of the Account dialog ends.
  const Case cases[] = {{0, 0}, {2, 4}, {4, 4}, {6, 8}, {38, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    DialogTemplateWriter out;
    // Filled with 0xFFFF, so zeros found after it must have come from the aligning call.
    for (std::size_t i = 0; i < c.written / 2; ++i) out.Word(0xFFFF);
    out.AlignToDWord();
    // Asserted, because the loop below reads up to the aligned size.
    ASSERT_EQ(out.size(), c.aligned);
    // From the end of what was written to the boundary; when the two are equal, nothing is
    // checked.
    for (std::size_t i = c.written; i < c.aligned; ++i) EXPECT_EQ(out.bytes()[i], 0);
  }
}

TEST(DialogTemplateWriter, PatchesAWordAlreadyWritten) {
  DialogTemplateWriter out;
  out.DWord(0);
  out.Word(0);
  // A neighbour with a recognisable value: it has to come through the patch unchanged.
  out.Word(0xBEEF);
  // Offset 4 counts bytes, not words, so this replaces the fifth and sixth bytes, low byte first.
  out.PatchWord(4, 18);
  EXPECT_EQ(out.bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 18, 0, 0xEF, 0xBE}));
  // Eight bytes are written, so a word at 7 would need a ninth. Its first byte still lies inside,
  // which makes this the nearest offset that must be refused.
  EXPECT_THROW(out.PatchWord(7, 1), std::out_of_range);
}

}  // namespace
}  // namespace tallyfold
