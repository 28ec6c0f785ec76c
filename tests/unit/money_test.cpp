/*
 * Checks how amounts of money become text and how typed text becomes amounts. One half formats
 * doubles with two decimals, adds thousands separators and puts star markers in place of balances
 * too large to show. The other half reads the register's amounts, starting balances and statement
 * balances, each with its own limits and permitted characters. Most tests walk a table of inputs
 * and expected results. The two halves meet where a minus typed before nothing or zero must come
 * back out as "0.00".
 */
#include "values/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tallyfold::money {
namespace {

struct FormatCase {
  double value;
  const char* amount;   // FormatAmount
  const char* display;  // DisplayAmount (register Payment and Deposit)
  const char* balance;  // DisplayBalance (balances, overflow markers)
};

TEST(FormatAmount, WritesTwoDecimalsSeparatorsAndMarkers) {
  // DisplayAmount leaves an exact zero blank, but 0.004 is not zero and shows as "0.00". At
  // 10,000,000 the three part ways: FormatAmount and DisplayAmount still write the digits, while
  // DisplayBalance switches to stars.
  const FormatCase cases[] = {
      {0.0, "0.00", "", "0.00"},
      {1234.5, "1234.50", "1,234.50", "1,234.50"},
      {-7.1, "-7.10", "-7.10", "-7.10"},
      {123.45, "123.45", "123.45", "123.45"},
      {-123.45, "-123.45", "-123.45", "-123.45"},
      {-1234.56, "-1234.56", "-1,234.56", "-1,234.56"},
      {999999.99, "999999.99", "999,999.99", "999,999.99"},
      {-999999.99, "-999999.99", "-999,999.99", "-999,999.99"},
      {9999999.99, "9999999.99", "9,999,999.99", "9,999,999.99"},
      {-9999999.99, "-9999999.99", "-9,999,999.99", "-9,999,999.99"},
      {10000000.0, "10000000.00", "10,000,000.00", "*,***,***.**"},
      {-10000000.0, "-10000000.00", "-10,000,000.00", "-*,***,***.**"},
      {0.004, "0.00", "0.00", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(FormatAmount(c.value), c.amount);
    EXPECT_EQ(DisplayAmount(c.value), c.display);
    EXPECT_EQ(DisplayBalance(c.value), c.balance);
  }
}

// The exact decimal value of the double decides the rounding, as in a conforming C library:
// 0.125 and 0.375 are exact ties (to even), 2.675 and 1.005 lie just below their ties.
TEST(FormatAmount, RoundsTheStoredDoubleExactlyOnEveryPlatform) {
  // 100.125 is an exact tie as well and goes to the even 100.12. The double nearest 8.345 lies a
  // little above its tie, so it goes up to 8.35. A small negative value keeps its sign, hence
  // "-0.00".
  const std::pair<double, const char*> cases[] = {
      {0.125, "0.12"}, {0.375, "0.38"},     {2.675, "2.67"},   {1.005, "1.00"},
      {0.045, "0.04"}, {1.115, "1.11"},     {-0.001, "-0.00"}, {1e15 + 0.5, "1000000000000000.50"},
      {0.615, "0.61"}, {100.125, "100.12"}, {8.345, "8.35"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatAmount(value), text) << value;
}

TEST(FormatBalance, MarkerOnlyStrictlyBeyondTheLimit) {
  // The marker has as many characters as the largest balance that can be shown, 9999999.99, with
  // the minus in front when there is one.
  EXPECT_EQ(FormatBalance(10000000.00), "*******.**");
  EXPECT_EQ(FormatBalance(-10000000.00), "-*******.**");
  EXPECT_EQ(FormatBalance(9999999.99), "9999999.99");
  EXPECT_EQ(FormatBalance(-9999999.99), "-9999999.99");
}

TEST(AddThousandsSeparators, IsPositionalAndCountsTheSign) {
  // Commas go in by position and not by looking for digits, so the star markers get them too.
  // "1234.56" and "-123.45" are equally long, but the sign is allowed for and the second gets no
  // comma.
  const std::pair<const char*, const char*> cases[] = {
      {"123.45", "123.45"},         {"1234.56", "1,234.56"},
      {"-1234.56", "-1,234.56"},    {"-123.45", "-123.45"},
      {"9999999.99", "9,999,999.99"}, {"*******.**", "*,***,***.**"},
      {"-*******.**", "-*,***,***.**"}, {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    EXPECT_EQ(AddThousandsSeparators(text), out) << in;
  }
}

// The value counts for accepted texts alone; the 0 beside a refused one is never compared.
struct EntryCase {
  const char* text;
  bool accepted;
  double value;
};

TEST(RegisterAmount, AcceptsDigitsCommasAndBlanksUpToTheLimit) {
  // Commas and blanks may stand anywhere, so "1,2 34.5" is 1234.5, but a tab is refused. A second
  // point is let through and ends the number, giving 1.2 for "1.2.3". 999999.991 is refused, so
  // the limit applies before any rounding to cents.
  const EntryCase cases[] = {
      {"", true, 0.0},
      {"5 00", true, 500.0},
      {"1,2 34.5", true, 1234.5},
      {"1.2.3", true, 1.2},
      {"999,999.99", true, 999999.99},
      {"0.5", true, 0.5},
      {".", true, 0.0},
      {"1,000,000", false, 0},
      {"999999.991", false, 0},
      {"$5", false, 0},
      {"-5", false, 0},
      {"5a", false, 0},
      {"1e5", false, 0},
      {"\t5", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at -1, which no accepted case expects, so a call that accepts the text without
    // storing a value is noticed.
    double value = -1;
    EXPECT_EQ(ReadRegisterAmount(c.text, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(RegisterAmount, NormalizeLeavesOnlyDigitsAndPoints) {
  std::string buffer = "1, 234.5.6";
  // False is the result for a buffer with nothing forbidden in it. The comma and the blank are
  // removed, and both points stay.
  EXPECT_FALSE(NormalizeRegisterAmount(buffer));
  EXPECT_EQ(buffer, "1234.5.6");
}

TEST(StartingBalance, AllowsALeadingMinusWithinItsLimits) {
  // The limits are uneven: down to -9,999,999.99 but up to 999,999.99. Unlike the register's
  // amounts, a blank inside the number is refused, and so is a minus anywhere but in front.
  const EntryCase cases[] = {
      {"-9,999,999.99", true, -9999999.99}, {"999,999.99", true, 999999.99},
      {"-250", true, -250.0},                {"", true, 0.0},
      {"1,000,000.00", false, 0},            {"-10,000,000", false, 0},
      {"12-3", false, 0},                    {"1 000", false, 0},
      {"--1", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(ReadStartingBalance(c.text, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(StartingBalance, NormalizeTakesTheLowestBalanceWithCommas) {
  std::string buffer = "-9,999,999.99";
  EXPECT_FALSE(HasBadDialogChars(buffer));
  EXPECT_FALSE(NormalizeStartingBalance(buffer));
  EXPECT_EQ(buffer, "-9999999.99");
}

TEST(StatementBalance, AcceptsUpToTheDisplayLimit) {
  // Here both signs share one limit, and decimals beyond the cents are kept: 1234.5605 is not
  // rounded.
  const EntryCase cases[] = {
      {"9,999,999.99", true, 9999999.99}, {"-9,999,999.99", true, -9999999.99},
      {"1,234.5605", true, 1234.5605},    {"10,000,000", false, 0},
      {"99.5x", false, 0},                 {"9-9", false, 0},
  };
  for (const auto& c : cases) {
    double value = -1;
    EXPECT_EQ(ReadStatementBalance(c.text, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The dialogs read only the first characters of their field: the 15th character of a
// statement balance never reaches the checks.
TEST(StatementBalance, ReadsAtMostFourteenCharacters) {
  double value = 0;
  // The x is the 15th character; were it read, the text would be refused like "99.5x" above.
  EXPECT_TRUE(ReadStatementBalance("1234567.891234x", value));
  EXPECT_DOUBLE_EQ(value, 1234567.891234);
  EXPECT_TRUE(ReadStartingBalance("123456.789123x", value));  // the 14th character is not read
  // The starting balance takes the 13 characters of its lowest value with commas.
  EXPECT_TRUE(ReadStartingBalance("-1,234,567.89", value));
  EXPECT_DOUBLE_EQ(value, -1234567.89);
}

TEST(ReadAmount, ReadsTheLongestNumericPrefixLikeAtof) {
  EXPECT_EQ(ReadAmount(""), 0.0);
  EXPECT_EQ(ReadAmount("-"), 0.0);
  EXPECT_EQ(ReadAmount("  42.5abc"), 42.5);
  EXPECT_EQ(ReadAmount("+3"), 3.0);
  EXPECT_EQ(ReadAmount("-0.25"), -0.25);
  EXPECT_EQ(ReadAmount("1.2.3"), 1.2);
  EXPECT_EQ(ReadAmount(".5"), 0.5);
  EXPECT_EQ(ReadAmount("0.1"), 0.1);  // the same double as the literal, on every platform
  // An exponent too large gives infinity and one too small gives zero. The checks on typed amounts
  // refuse the letter e before it gets that far.
  EXPECT_TRUE(std::isinf(ReadAmount("1e999")));
  EXPECT_EQ(ReadAmount("1e-999"), 0.0);
}

// A minus with no number after it, or before a zero, reads as a positive zero: no negative
// zero ever reaches an account header, a record or a balance text.
TEST(ReadAmount, AMinusBeforeNothingOrZeroIsAPositiveZero) {
  for (const char* text : {"-", "-.", "-0", "-0.00", "-.0", "- 5", "-e5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReadAmount(text), 0.0);
    // Negative zero equals 0.0, so the comparison above can't tell them apart; the sign bit can.
    EXPECT_FALSE(std::signbit(ReadAmount(text)));
  }
  for (const char* text : {"-", "-.", "-0.00"}) {
    SCOPED_TRACE(text);
    double value = -1;
    ASSERT_TRUE(ReadStartingBalance(text, value));
    EXPECT_FALSE(std::signbit(value));
    EXPECT_EQ(FormatAmount(value), "0.00");
    // Set back to -1 so that the zero left by the starting balance can't pass for the statement
    // balance's result.
    value = -1;
    ASSERT_TRUE(ReadStatementBalance(text, value));
    EXPECT_FALSE(std::signbit(value));
    EXPECT_EQ(FormatAmount(value), "0.00");
  }
}

TEST(SnapToZero, OnlyStrictlyInsideTheTolerance) {
  EXPECT_EQ(SnapToZero(0.0009), 0.0);
  EXPECT_EQ(SnapToZero(-0.0009), 0.0);
  EXPECT_FALSE(std::signbit(SnapToZero(-0.0009)));
  // The tolerance is 0.001 and excludes its own edge: 0.0009 becomes zero, 0.001 stays as it is.
  EXPECT_EQ(SnapToZero(0.001), 0.001);
  EXPECT_EQ(SnapToZero(-0.001), -0.001);
}

}  // namespace
}  // namespace tallyfold::money
