/*
 * Checks the conversion between typed dates, eight-digit YYYYMMDD keys and displayed dates. A
 * DateConverter is set to one of four part orders, and that setting steers parsing, display, the
 * format name, the help text and the error messages alike. A successful parse leaves the key, the
 * parts and the day of the year behind for the accessors to read. The clock and the message boxes
 * are fakes, so today's date is fixed and each alert can be inspected.
 */
#include "values/dates.h"

#include <gtest/gtest.h>

#include "support/fake_alerts.h"
#include "support/fake_dialogs.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;

class DatesTest : public ::testing::Test {
 protected:
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  // Must be declared after the clock and the alerts, since members are built in order and this one
  // is given both.
  DateConverter dates{clock, alerts};

  std::string KeyOf(const char* text, int format = 0) {
    // Sets the format on each call, so a case without one is read as format 0 whatever ran before.
    // "invalid" cannot be mistaken for a key, which is all digits.
    dates.SetDateFormat(format);
    return dates.ParseDate(text) ? dates.dateKey() : "invalid";
  }
};

// Years 80 to 99 fall in the 1900s and 00 to 79 in the 2000s, so 1/1/80 is 1980 but 1/1/79 is
// 2079. A three-digit 013 counts by its value, 13.
TEST_F(DatesTest, ParsesTypedDatesInEachForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"12/15/13", "20131215"}, {"12 15 13", "20131215"}, {"12/15 13", "20131215"},
      {"121513", "20131215"},   {"1/5/9", "20090105"},    {"1/1/80", "19800101"},
      {"1/1/99", "19990101"},   {"1/1/00", "20000101"},   {"1/1/79", "20790101"},
      {"1/1/013", "20130101"},  {"2/29/12", "20120229"},  {"2/29/00", "20000229"},
      {"12/31/12", "20121231"},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(KeyOf(text), key) << text;
}

// Separators must be a slash or a blank, with no blanks around the date. Without separators
// exactly six digits are needed, so 12151 and 1215133 both fail. 2/29/13 fails because 2013 is no
// leap year.
TEST_F(DatesTest, RefusesEveryMalformedDate) {
  const char* cases[] = {
      "1/1/2013", "2/29/13", "4/31/13", "1/32/13", "0/1/13", "13/1/13", "1/0/13", "1-1-13",
      " 1/1/13",  "1/1/13 ", "1//13",   "12151",   "1215133", "1/1",   "",       "1/1/1/1",
      "/1/13",    "1/1/",    "ab/c/de", "2/30/00", "11/31/13", "000000", "1/1/1\x80",
  };
  for (const char* text : cases) EXPECT_EQ(KeyOf(text), "invalid") << "[" << text << "]";
}

TEST_F(DatesTest, ReadsThePartsInTheOrderOfTheFormat) {
  EXPECT_EQ(KeyOf("15/12/13", 1), "20131215");
  EXPECT_EQ(KeyOf("13/12/15", 2), "20131215");
  EXPECT_EQ(KeyOf("13/15/12", 3), "20131215");
  // In format 1 the day comes first, so 15 is read as the month and refused, although the same
  // text is valid in format 0.
  EXPECT_EQ(KeyOf("12/15/13", 1), "invalid");
}

TEST_F(DatesTest, ClearsThePartsAndComputesTheDayOfYear) {
  ASSERT_TRUE(dates.ParseDate("3/1/12"));
  // 31 + 29 + 1 = 61 in the leap year 2012; the same date in 2013 gives 31 + 28 + 1 = 60.
  EXPECT_EQ(dates.dayOfYear(), 61);
  EXPECT_EQ(dates.year(), 2012);
  EXPECT_EQ(dates.month(), 3);
  EXPECT_EQ(dates.day(), 1);
  ASSERT_TRUE(dates.ParseDate("3/1/13"));
  EXPECT_EQ(dates.dayOfYear(), 60);
  ASSERT_TRUE(dates.ParseDate("12/31/12"));
  EXPECT_EQ(dates.dayOfYear(), 366);
  ASSERT_FALSE(dates.ParseDate("2/30/12"));
  // The refused date must not leave the parts of 12/31/12, parsed just before, for a caller to
  // pick up.
  EXPECT_EQ(dates.day(), 0);
  EXPECT_EQ(dates.dayOfYear(), 0);
}

TEST_F(DatesTest, ShowsKeysInEachFormat) {
  const char* shown[] = {"12/15/13", "15/12/13", "13/12/15", "13/15/12"};
  for (int format = 0; format < 4; ++format) {
    dates.SetDateFormat(format);
    EXPECT_EQ(dates.FormatDateKey("20131215"), shown[format]);
    EXPECT_EQ(dates.FormatDateKey(""), "");
  }
  EXPECT_EQ(DateConverter::FormatDateKeyIn(0, "20131215"), "12/15/13");
}

TEST_F(DatesTest, DisplayedDatesParseBackToTheSameKey) {
  for (int format = 0; format < 4; ++format) {
    dates.SetDateFormat(format);
    // 1980 and 2079 are the two ends of the range that a two-digit year can express; a year
    // outside it would come back in another century.
    for (int year : {1980, 1999, 2000, 2024, 2079}) {
      for (int month = 1; month <= 12; ++month) {
        const std::string key = MakeDateKey(year, month, DaysInMonth(year, month));
        ASSERT_TRUE(dates.ParseDate(dates.FormatDateKey(key))) << key;
        EXPECT_EQ(dates.dateKey(), key);
      }
    }
  }
}

// A record from a damaged file may carry a short key; it must show without reading past it.
TEST_F(DatesTest, ShortKeysShowWithBlanks) {
  // The year is shown from the third and fourth characters, here "13"; the missing month and day
  // become two blanks each.
  EXPECT_EQ(dates.FormatDateKey("2013"), "  /  /13");
}

TEST_F(DatesTest, FormatValuesOutsideTheMenuFallBackToTheFirst) {
  dates.SetDateFormat(3);
  EXPECT_EQ(dates.GetDateFormat(), 3);
  EXPECT_STREQ(dates.FormatName(), "YY/DD/MM");
  // Starts from format 3, so the 0 that follows shows a reset and not a value left alone.
  dates.SetDateFormat(7);
  EXPECT_EQ(dates.GetDateFormat(), 0);
  dates.SetDateFormat(-1);
  EXPECT_EQ(dates.GetDateFormat(), 0);
}

TEST_F(DatesTest, TodayComesFromTheClock) {
  EXPECT_EQ(dates.TodayKey(), "20131215");
  // The converter has to ask the clock on each call; a date kept from construction would still
  // give 2013.
  clock.date = {2024, 2, 9};
  EXPECT_EQ(dates.TodayKey(), "20240209");
}

TEST_F(DatesTest, HelpTextListsTheThreeAcceptedForms) {
  EXPECT_EQ(dates.FormatHelpText(),
            "    MM/DD/YY (i.e. 12/15/13) - leading zeros not required\n"
            "    MM DD YY (i.e. 12 15 13) - leading zeros not required\n"
            "    MMDDYY (i.e. 121513) - leading zeros required");
  dates.SetDateFormat(2);
  EXPECT_EQ(dates.FormatHelpText(),
            "    YY/MM/DD (i.e. 13/12/15) - leading zeros not required\n"
            "    YY MM DD (i.e. 13 12 15) - leading zeros not required\n"
            "    YYMMDD (i.e. 131215) - leading zeros required");
}

TEST_F(DatesTest, ShowDateErrorGivesEachKindItsMessage) {
  const std::string help = dates.FormatHelpText();
  const std::pair<DateErrorKind, std::string> cases[] = {
      {DateErrorKind::RegisterRow, "Enter a valid date in one of the following formats: \n\n" +
                                       help + "\n\nOr delete this transaction."},
      {DateErrorKind::StatementDate, "Enter a valid date in one of the following formats: \n\n" +
                                         help},
      {DateErrorKind::RangeFrom,
       "Enter a valid \"Range From\" date in one of the following formats: \n\n" + help},
      {DateErrorKind::RangeTo,
       "Enter a valid \"Range To\" date in one of the following formats: \n\n" + help},
  };
  // Only the address of this int matters: it stands for a window, and the alert's owner must carry
  // it unchanged.
  int dialog = 0;
  for (const auto& [kind, text] : cases) {
    alerts.shown.clear();
    dates.ShowDateError(AlertOwner::Window(&dialog), kind);
    ASSERT_EQ(alerts.shown.size(), 1u);
    const Alert& box = alerts.shown[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "Incorrect Date Format");
    EXPECT_EQ(box.icon, AlertIcon::Information);
    EXPECT_EQ(box.buttons, AlertButtons::Ok);
    EXPECT_EQ(box.owner.window, &dialog);
  }
}

TEST_F(DatesTest, StatementDatePromptFillsTheGivenControl) {
  testing::FakeDialogContext dialog;
  // 2501 is the label that dialog template 6 leaves empty for this text.
  dates.StatementDatePrompt(dialog, 2501);
  EXPECT_EQ(dialog.texts[2501],
            "Enter the date from your last statement for this checking account.");
}

}  // namespace
}  // namespace tallyfold
