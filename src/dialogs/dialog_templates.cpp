#include "dialogs/dialog_templates.h"

#include <array>
#include <stdexcept>
#include <string>

#include "dialogs/window_styles.h"
#include "values/program_version.h"

namespace tallyfold {
namespace {

using namespace style;

// Class names, spelled as each dialog's control list has them. The system compares class
// names without regard to case, so the spelling changes nothing at run time.
constexpr std::u16string_view Button = u"BUTTON";
constexpr std::u16string_view ButtonLower = u"button";
constexpr std::u16string_view Static = u"STATIC";
constexpr std::u16string_view StaticLower = u"static";
constexpr std::u16string_view Edit = u"EDIT";
constexpr std::u16string_view ListBox = u"LISTBOX";
constexpr std::u16string_view HotLinkText = u"HotLinkText";

// The control styles the lists use. Every control is visible. An edit whose list gives no
// styles is a plain bordered tab stop, like the edits whose styles are spelled out.
// Everything a person can use is a tab stop, buttons, check boxes and radio buttons
// included, so Tab and Shift+Tab reach every control in table order; no label, frame or
// group box is one, so the focus never lands where it cannot be seen.
constexpr std::uint32_t Label = Visible | StaticLeft;
constexpr std::uint32_t CentredLabel = Visible | StaticCenter;
constexpr std::uint32_t RightLabel = Visible | StaticRight;  // the account info labels
constexpr std::uint32_t Separator = Visible | BlackFrame;
constexpr std::uint32_t Push = Visible | TabStop | PushButton;
constexpr std::uint32_t Default = Visible | TabStop | DefPushButton;
// A radio group starts at its first button (Group) and ends before the next control that
// starts a group; the buttons select themselves, so an arrow key and Space select as they
// move, as everywhere in the system.
constexpr std::uint32_t FirstRadio = Visible | TabStop | Group | AutoRadioButton;
constexpr std::uint32_t Radio = Visible | TabStop | AutoRadioButton;
constexpr std::uint32_t CheckBoxStyle = Visible | TabStop | AutoCheckBox;
constexpr std::uint32_t PlainEdit = Visible | Border | TabStop;
constexpr std::uint32_t PasswordEdit = PlainEdit | EditPassword;
constexpr std::uint32_t MultilineEdit = PlainEdit | EditMultiline | EditWantReturn;

constexpr DialogItemEntry InertControl{0, 0, 1, 1, IdInertControl, Visible | WhiteRect,
                                       StaticLower, u""};

DialogHeaderEntry Header(std::uint32_t dialogStyle, std::uint16_t cx, std::uint16_t cy,
                         std::u16string_view title) {
  return DialogHeaderEntry{dialogStyle, 0, 0, cx, cy, u"", u"", title, 0, u""};
}

// A modal dialog with a title: every dialog but the intro screen and the two modeless ones.
DialogHeaderEntry Modal(std::uint16_t cx, std::uint16_t cy, std::u16string_view title) {
  return Header(Popup | Caption, cx, cy, title);
}

// The chooser of accounts to open or delete; the delete chooser lists its buttons last.
std::vector<DialogItemEntry> AccountChooserItems(bool buttonsLast) {
  const DialogItemEntry list{6, 17, 111, 43, IdAccountList,
                             Visible | Border | VScroll | TabStop | ListBoxNotify, ListBox, u""};
  const DialogItemEntry fileName{50, 63, 70, 9, IdAccountFileName, Label, Static, u"CHECK1.CKB"};
  const DialogItemEntry ok{26, 79, 31, 14, IdOk, Default, Button, u"&OK"};
  const DialogItemEntry cancel{65, 79, 31, 14, IdCancel, Push, Button, u"&Cancel"};
  const DialogItemEntry account{6, 6, 33, 9, IdStaticText0, Label, Static, u"Account:"};
  const DialogItemEntry fileNameLabel{6, 63, 37, 9, IdStaticText1, Label, Static,
                                      u"File Name:"};
  if (buttonsLast) return {list, fileName, account, fileNameLabel, ok, cancel};
  return {list, fileName, ok, cancel, account, fileNameLabel};
}

std::array<DialogTemplate, DialogTemplateCount> MakeTable() {
  std::array<DialogTemplate, DialogTemplateCount> table{};

  table[PrintRangeDialog] = {
      Modal(136, 119, u"Print Range"),
      {
          {54, 50, 23, 9, IdStaticText0, Label, Static, u"From:"},
          {54, 64, 23, 9, IdStaticText1, Label, Static, u"To:"},
          {15, 31, 23, 12, IdRangeAll, FirstRadio, Button, u"&All"},
          {15, 49, 32, 12, IdRangeFromTo, Radio, Button, u"&Range"},
          {79, 48, 33, 12, IdRangeFrom, PlainEdit | Group, Edit, u""},
          {79, 63, 33, 12, IdRangeTo, PlainEdit, Edit, u""},
          {29, 96, 31, 14, IdOk, Default, Button, u"&OK"},
          {76, 96, 31, 14, IdCancel, Push, Button, u"&Cancel"},
          {8, 13, 117, 71, IdRangeGroupBox, Visible | GroupBox, ButtonLower, u"Print Range"},
      }};

  table[OpenAccountDialog] = {Modal(122, 99, u"Open Existing Account"),
                              AccountChooserItems(false)};

  table[DeleteVerifyDialog] = {
      Modal(122, 102, u"Delete Account Verification"),
      {
          {8, 19, 107, 9, IdAccountName, CentredLabel, Static, u"CHECK1.CKB"},
          {6, 6, 33, 9, IdStaticText0, Label, Static, u"Account:"},
          {6, 35, 37, 9, IdStaticText1, Label, Static, u"File Name:"},
          // Deleting cannot be undone: Enter keeps the account.
          {26, 50, 31, 14, IdOk, Push, Button, u"&OK"},
          {65, 50, 31, 14, IdCancel, Default, Button, u"&Cancel"},
          {50, 35, 70, 9, IdAccountFileName, Label, Static, u"CHECK1.CKB"},
          {5, 79, 101, 18, IdStaticText2, Label, Static,
           u"Deletion of this account is permanent."},
          {5, 72, 102, 2, IdStaticText3, Separator, StaticLower, u""},
      }};

  table[DeleteAccountDialog] = {Modal(122, 99, u"Delete Existing Account"),
                                AccountChooserItems(true)};

  table[CreateNameDialog] = {
      Modal(122, 99, u"Create New Account"),
      {
          {5, 18, 111, 12, IdEntryEdit, PlainEdit, Edit, u""},
          {26, 38, 31, 14, IdOk, Default, Button, u"&OK"},
          {65, 38, 31, 14, IdCancel, Push, Button, u"&Cancel"},
          {16, 6, 80, 9, IdStaticText0, Label, Static, u"Checking Account Name:"},
          {5, 69, 111, 27, IdStaticText1, Label, Static,
           u"Enter a name for this checking account.  Examples:  Tom's Checking, State Bank."},
          {5, 62, 111, 2, IdStaticText2, Separator, StaticLower, u""},
      }};

  table[CreateBalanceDialog] = {
      Modal(112, 99, u"Create New Account"),
      {
          {32, 18, 42, 12, IdEntryEdit, PlainEdit, Edit, u""},
          {21, 38, 31, 14, IdOk, Default, Button, u"&OK"},
          {60, 38, 31, 14, IdCancel, Push, Button, u"&Cancel"},
          {25, 6, 55, 9, IdStaticText0, Label, Static, u"Ending Balance:"},
          {5, 69, 101, 27, IdStaticText1, Label, Static,
           u"Enter the ending balance from your last statement for this checking account."},
          {25, 20, 4, 9, IdStaticText2, Label, Static, u"$"},
          {5, 62, 102, 2, IdStaticText3, Separator, StaticLower, u""},
      }};

  table[CreateDateDialog] = {
      Modal(112, 90, u"Create New Account"),
      {
          {38, 18, 32, 12, IdEntryEdit, PlainEdit, Edit, u""},
          {21, 38, 31, 14, IdOk, Default, Button, u"&OK"},
          {60, 38, 31, 14, IdCancel, Push, Button, u"&Cancel"},
          {46, 6, 19, 9, IdStaticText0, Label, Static, u"Date:"},
          // The prompt is set when the dialog opens, in the words of the current date format.
          {5, 63, 101, 27, IdStaticText1, Label, Static, u""},
          {5, 58, 102, 2, IdStaticText3, Separator, StaticLower, u""},
      }};

  // No caption: the intro pictures are painted above the buttons.
  table[IntroDialog] = {
      Header(Popup | Border, 170, 190, u""),
      {
          {11, 116, 148, 14, IdCreateNewAccount, Push, Button, u"Create &New Account"},
          {11, 134, 148, 14, IdOpenExistingAccount, Push, Button, u"&Open Existing Account"},
          {11, 152, 148, 14, IdOpenMostRecentAccount, Default, Button,
           u"Open Most &Recently Used Account"},
          {68, 170, 34, 14, IdCancel, Push, Button, u"&Quit"},
      }};

  // Modeless, so visible from the start.
  table[PrintingDialog] = {
      Header(Popup | Visible | Caption, 100, 76, u"Printing"),
      {
          {0, 10, 100, 9, IdStaticText0, CentredLabel, Static, u"Sending"},
          {0, 20, 100, 9, IdPrintingAccountName, CentredLabel, Static, u""},
          {0, 30, 100, 9, IdStaticText1, CentredLabel, Static, u"to print spooler."},
          {34, 50, 32, 14, IdCancel, Default, Button, u"Cancel"},
      }};

  table[AboutDialog] = {
      Modal(139, 175, u"About"),
      {
          {60, 17, 16, 16, IdStaticText0, Visible | StaticIcon, Static, u"CheckIcon"},
          {0, 41, 137, 9, IdStaticText1, CentredLabel, Static, u"Tallyfold"},
          // The one text that follows the project version: "Version 1.05".
          {22, 51, 94, 9, IdStaticText2, CentredLabel, Static, u"Version " TALLYFOLD_VERSION_TEXT},
          {22, 90, 94, 9, IdStaticText5, CentredLabel, Static, u"The Tallyfold developers"},
          {17, 128, 104, 8, IdAboutLink, Visible | TabStop, HotLinkText, AboutLinkText},
          {48, 149, 42, 14, IdOk, Default, Button, u"&OK"},
      }};

  table[BalanceCheckbookDialog] = {
      Modal(112, 99, u"Balance Checkbook"),
      {
          {32, 18, 47, 12, IdEntryEdit, PlainEdit, Edit, u""},
          {21, 38, 31, 14, IdOk, Default, Button, u"&OK"},
          {60, 38, 31, 14, IdCancel, Push, Button, u"&Cancel"},
          {28, 6, 55, 9, IdStaticText0, Label, Static, u"Current Balance:"},
          {5, 69, 101, 26, IdStaticText1, Label, Static,
           u"Enter the current (ending) balance from your checking account bank statement."},
          {25, 20, 4, 9, IdStaticText2, Label, Static, u"$"},
          {5, 62, 102, 2, IdStaticText3, Separator, StaticLower, u""},
      }};

  table[RenameAccountDialog] = {
      Modal(122, 114, u"Rename Account"),
      {
          {5, 43, 111, 12, IdRenameNewName, PlainEdit, Edit, u""},
          {5, 17, 111, 12, IdRenameOldName, CentredLabel, Static, u"Old Name"},
          {26, 64, 31, 14, IdOk, Default, Button, u"&OK"},
          {65, 64, 31, 14, IdCancel, Push, Button, u"&Cancel"},
          {5, 6, 80, 9, IdStaticText0, Label, Static, u"Current Name:"},
          {5, 33, 80, 9, IdStaticText1, Label, Static, u"New Name:"},
          {5, 93, 101, 27, IdStaticText2, Label, Static,
           u"Enter a new name for this checking account."},
          {5, 86, 102, 2, IdStaticText3, Separator, StaticLower, u""},
      }};

  table[AccountChoiceDialog] = {
      Modal(170, 76, u"Account"),
      {
          {11, 11, 148, 14, IdCreateNewAccount, Push, Button, u"Create &New Account"},
          {11, 32, 148, 14, IdOpenExistingAccount, Default, Button, u"&Open Existing Account"},
          {68, 53, 34, 14, IdCancel, Push, Button, u"&Quit"},
      }};

  table[CreatePasswordDialog] = {
      Modal(111, 89, u"Create Password"),
      {
          {25, 18, 60, 12, IdPasswordEdit, PasswordEdit, Edit, u""},
          {18, 38, 30, 14, IdOk, Default, Button, u"&OK"},
          {58, 38, 30, 14, IdCancel, Push, Button, u"&Cancel"},
          {23, 6, 64, 9, IdStaticText0, CentredLabel, Static, u"Enter Password:"},
          {5, 69, 100, 27, IdStaticText1, Label, Static,
           u"Your password needs to be between 1 to 8 characters long."},
          {5, 62, 100, 2, IdStaticText2, Separator, StaticLower, u""},
      }};

  // Templates 14 and 19 use only ids of template 13, whose procedure places them all.
  table[ConfirmPasswordDialog] = {
      Modal(111, 59, u"Confirm Password"),
      {
          {25, 18, 60, 12, IdPasswordEdit, PasswordEdit, Edit, u""},
          {18, 38, 30, 14, IdOk, Default, Button, u"&OK"},
          {58, 38, 30, 14, IdCancel, Push, Button, u"&Cancel"},
          {5, 6, 100, 9, IdStaticText0, CentredLabel, Static, u"Re-enter Password:"},
      }};

  table[PasswordDialog] = {
      Modal(111, 59, u"Password"),
      {
          {25, 18, 60, 12, IdPasswordEdit, PasswordEdit, Edit, u""},
          {18, 38, 30, 14, IdOk, Default, Button, u"&OK"},
          {58, 38, 30, 14, IdCancel, Push, Button, u"&Cancel"},
          {23, 6, 64, 9, IdStaticText0, CentredLabel, Static, u"Enter Password:"},
      }};

  table[PasswordIncorrectDialog] = {
      Modal(111, 59, u"Password Incorrect"),
      {
          {12, 38, 36, 14, IdRetry, Default, Button, u"&Retry"},
          {58, 38, 36, 14, IdCancel, Push, Button, u"&Quit"},
          {5, 6, 100, 27, IdStaticText0, Label, Static,
           u"The password you entered is not correct."},
      }};

  table[RemovePasswordDialog] = {
      Modal(121, 69, u"Remove Password"),
      {
          {25, 28, 60, 12, IdPasswordEdit, PasswordEdit, Edit, u""},
          {18, 48, 30, 14, IdOk, Default, Button, u"&OK"},
          {58, 48, 30, 14, IdCancel, Push, Button, u"&Cancel"},
          {5, 6, 110, 18, IdStaticText0, Label, Static,
           u"To remove password protection, enter your password:"},
      }};

  table[ChangePasswordDialog] = {
      Modal(111, 90, u"Change Password"),
      {
          {25, 18, 60, 12, IdPasswordEdit, PasswordEdit, Edit, u""},
          {25, 45, 60, 12, IdNewPasswordEdit, PasswordEdit, Edit, u""},
          {18, 65, 30, 14, IdOk, Default, Button, u"&OK"},
          {58, 65, 30, 14, IdCancel, Push, Button, u"&Cancel"},
          {23, 6, 64, 9, IdStaticText0, CentredLabel, Static, u"Old Password:"},
          {23, 33, 64, 9, IdStaticText1, CentredLabel, Static, u"New Password:"},
      }};

  table[ConfirmNewPasswordDialog] = {
      Modal(111, 59, u"Confirm New Password"),
      {
          {25, 18, 60, 12, IdPasswordEdit, PasswordEdit, Edit, u""},
          {18, 38, 30, 14, IdOk, Default, Button, u"&OK"},
          {58, 38, 30, 14, IdCancel, Push, Button, u"&Cancel"},
          {5, 6, 100, 9, IdStaticText0, CentredLabel, Static, u"Re-enter New Password:"},
      }};

  // Modeless, with a close box that acts as Cancel. The find-what box does not scroll, so
  // it takes only as much text as fits.
  table[FindDialogIndex] = {
      Header(Popup | Visible | Caption | SysMenu, 177, 51, u"Find"),
      {
          {3, 6, 33, 9, IdStaticText0, Label, Static, u"&Find what:"},
          {36, 5, 96, 10, IdFindWhat, PlainEdit, Edit, u""},
          {3, 21, 65, 10, IdFindWholeWord, CheckBoxStyle, Button, u"Match &whole word only "},
          {3, 34, 39, 10, IdFindMatchCase, CheckBoxStyle, Button, u"Match &case "},
          {137, 4, 37, 12, IdOk, Default, Button, u"&Find Next"},
          {137, 19, 37, 12, IdCancel, Push, Button, u"Cancel"},
      }};

  // Neither button is a default push button: Enter in the two multi-line fields starts a
  // new line, and in a single-line field the dialog manager takes it as OK.
  table[AccountInfoDialogIndex] = {
      Modal(185, 180, u"Checking Account Info"),
      {
          {56, 10, 124, 12, IdInfoInstitution, PlainEdit, Edit, u""},
          {56, 25, 124, 36, IdInfoAddress, MultilineEdit, Edit, u""},
          {56, 60, 124, 12, IdInfoPhone, PlainEdit, Edit, u""},
          {56, 74, 124, 12, IdInfoAccountNumber, PlainEdit, Edit, u""},
          {56, 88, 124, 12, IdInfoAccountType, PlainEdit, Edit, u""},
          {56, 102, 30, 12, IdInfoInterestRate, PlainEdit, Edit, u""},
          {56, 116, 124, 36, IdInfoNotes, MultilineEdit, Edit, u""},
          {3, 12, 50, 8, IdStaticText0, RightLabel, StaticLower, u"Financial Institution:"},
          {3, 25, 50, 8, IdStaticText1, RightLabel, StaticLower, u"Address:"},
          {3, 62, 50, 8, IdStaticText2, RightLabel, StaticLower, u"Phone:"},
          {3, 76, 50, 8, IdStaticText3, RightLabel, StaticLower, u"Account #:"},
          {3, 90, 50, 8, IdStaticText4, RightLabel, StaticLower, u"Account Type:"},
          {3, 104, 50, 8, IdStaticText5, RightLabel, StaticLower, u"Interest Rate:"},
          {3, 116, 50, 8, IdStaticText6, RightLabel, StaticLower, u"Notes:"},
          {89, 104, 9, 8, IdStaticText7, Label, StaticLower, u"%"},
          {57, 158, 31, 14, IdOk, Push, Button, u"&OK"},
          {95, 158, 31, 14, IdCancel, Push, Button, u"&Cancel"},
      }};

  for (DialogTemplate& dialog : table) dialog.items.push_back(InertControl);
  return table;
}

}  // namespace

const DialogTemplate& DialogTemplateTable(int index) {
  static const std::array<DialogTemplate, DialogTemplateCount> table = MakeTable();
  if (index < 0 || index >= DialogTemplateCount) {
    throw std::out_of_range("no dialog template " + std::to_string(index));
  }
  return table[static_cast<std::size_t>(index)];
}

}  // namespace tallyfold
