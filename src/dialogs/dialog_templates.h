// The program's dialog boxes. There are no dialog resources: every dialog is one entry of
// DialogTemplateTable, turned into the platform's in-memory template each time it is shown
// (dialogs/dialog_template_builder.h). Positions and sizes are in layout units; the builder
// converts them so that one layout unit is two pixels whatever the system font.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tallyfold {

struct DialogHeaderEntry {
  std::uint32_t style;
  std::int16_t x, y;        // always 0: PlaceDialog centres the dialog later
  std::uint16_t cx, cy;     // layout units
  std::u16string_view menu, windowClass, title;  // menu and class always empty
  std::uint16_t pointSize;  // with typeface, written only for DS_SETFONT, which no entry uses
  std::u16string_view typeface;
};

struct DialogItemEntry {
  std::uint16_t x, y, cx, cy;  // layout units
  std::uint16_t id;
  std::uint32_t style;              // without WS_CHILD: the builder adds it
  std::u16string_view className;    // always a name, never a predefined ordinal
  std::u16string_view text;         // empty for edits and list boxes; an icon's resource name
};

// Items in table order, which is also the controls' tab and z order. Every template's last
// item is the inert control (IdInertControl).
struct DialogTemplate {
  DialogHeaderEntry header;
  std::vector<DialogItemEntry> items;
};

inline constexpr int DialogTemplateCount = 22;

// The template at index 0-21. The table is built on first use and never changes. An index
// outside 0-21 is a programming error and throws std::out_of_range.
const DialogTemplate& DialogTemplateTable(int index);

enum DialogIndex : int {
  PrintRangeDialog = 0,          // shared by Print and Export
  OpenAccountDialog = 1,
  DeleteVerifyDialog = 2,
  DeleteAccountDialog = 3,
  CreateNameDialog = 4,          // Create New Account: the name
  CreateBalanceDialog = 5,       // Create New Account: the ending balance
  CreateDateDialog = 6,          // Create New Account: the statement date
  IntroDialog = 7,               // the untitled start-up screen
  PrintingDialog = 8,            // modeless progress while printing
  AboutDialog = 9,
  BalanceCheckbookDialog = 10,
  RenameAccountDialog = 11,
  AccountChoiceDialog = 12,      // create or open after the open account was deleted
  CreatePasswordDialog = 13,
  ConfirmPasswordDialog = 14,
  PasswordDialog = 15,           // the start-up check
  PasswordIncorrectDialog = 16,
  RemovePasswordDialog = 17,
  ChangePasswordDialog = 18,
  ConfirmNewPasswordDialog = 19,
  FindDialogIndex = 20,          // modeless
  AccountInfoDialogIndex = 21,
};

// Control ids the dialogs' code refers to.
inline constexpr std::uint16_t IdOk = 1;
inline constexpr std::uint16_t IdCancel = 2;  // also Quit where a dialog has no Cancel
inline constexpr std::uint16_t IdRetry = 4;   // "Password Incorrect"

// The inert 1 x 1 white control that ends every template; nothing refers to it.
inline constexpr std::uint16_t IdInertControl = 845;

// Plain labels, numbered in each template from 2500.
inline constexpr std::uint16_t IdStaticText0 = 2500;
inline constexpr std::uint16_t IdStaticText1 = 2501;
inline constexpr std::uint16_t IdStaticText2 = 2502;
inline constexpr std::uint16_t IdStaticText3 = 2503;
inline constexpr std::uint16_t IdStaticText4 = 2504;
inline constexpr std::uint16_t IdStaticText5 = 2505;
inline constexpr std::uint16_t IdStaticText6 = 2506;
inline constexpr std::uint16_t IdStaticText7 = 2507;

// Print Range (template 0) and Printing (template 8).
inline constexpr std::uint16_t IdRangeAll = 1000;
inline constexpr std::uint16_t IdRangeFromTo = 1001;
inline constexpr std::uint16_t IdRangeFrom = 2100;
inline constexpr std::uint16_t IdRangeTo = 2101;
inline constexpr std::uint16_t IdRangeGroupBox = 2504;
inline constexpr std::uint16_t IdPrintingAccountName = 3070;

// Account choosers and the delete confirmation (templates 1-3): 2110 is the list box of
// accounts, or in the confirmation the static showing the chosen account's name.
inline constexpr std::uint16_t IdAccountList = 2110;
inline constexpr std::uint16_t IdAccountName = 2110;
inline constexpr std::uint16_t IdAccountFileName = 2113;

// The one-field entry dialogs (templates 4, 5, 6 and 10).
inline constexpr std::uint16_t IdEntryEdit = 2120;

// Start-up choices (templates 7 and 12).
inline constexpr std::uint16_t IdCreateNewAccount = 1032;
inline constexpr std::uint16_t IdOpenExistingAccount = 1033;
inline constexpr std::uint16_t IdOpenMostRecentAccount = 1034;

// Rename Account (template 11).
inline constexpr std::uint16_t IdRenameOldName = 2200;
inline constexpr std::uint16_t IdRenameNewName = 2201;

// About (template 9).
inline constexpr std::uint16_t IdAboutLink = 2220;

// Passwords (templates 13-19).
inline constexpr std::uint16_t IdPasswordEdit = 2300;  // the password, or the old one
inline constexpr std::uint16_t IdNewPasswordEdit = 2301;

// Find (template 20).
inline constexpr std::uint16_t IdFindWhat = 2310;
inline constexpr std::uint16_t IdFindWholeWord = 2311;
inline constexpr std::uint16_t IdFindMatchCase = 2312;

// Checking Account Info (template 21): one edit per information field, in field order.
inline constexpr std::uint16_t IdInfoInstitution = 2320;
inline constexpr std::uint16_t IdInfoAddress = 2321;
inline constexpr std::uint16_t IdInfoPhone = 2322;
inline constexpr std::uint16_t IdInfoAccountNumber = 2323;
inline constexpr std::uint16_t IdInfoAccountType = 2324;
inline constexpr std::uint16_t IdInfoInterestRate = 2325;
inline constexpr std::uint16_t IdInfoNotes = 2326;
inline constexpr std::uint16_t IdInfoFirstEdit = IdInfoInstitution;
inline constexpr int InfoEditCount = 7;

// The About box's link: it opens the help page shipped in the program folder
// (help\index.html), and says so.
inline constexpr std::u16string_view AboutLinkText = u"Open the Tallyfold help page";

}  // namespace tallyfold
