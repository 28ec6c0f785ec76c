// The bank file readers, each dialect with the records its transactions must become, and the
// files no reader may be fooled or hurt by.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "import/bank_values.h"
#include "import/import_plan.h"
#include "import/statement_file.h"
#include "import/statement_reader.h"
#include "import/text_encoding.h"
#include "import_fixtures.h"
#include "support/fake_grid.h"

namespace tallyfold::bank {
namespace {

using namespace tallyfold::testing;

// One record as a line: status, date key, Num, description, payment, deposit, mark, detail.
std::string Describe(const PlanRow& row) {
  // The record is taken by reference and only printed, so one compared line covers every field a
  // reader fills plus the plan's verdict.
  const TransactionRecord& r = row.record;
  char amounts[64];
  // Two decimals match the register's cents, so an amount of 3.5 prints as "3.50" and comparisons
  // stay exact text. The two numbers are kept apart: a payment has "0.00" as its deposit and the
  // other way round.
  std::snprintf(amounts, sizeof amounts, "%.2f|%.2f", r.payment, r.deposit);
  // Refused is the fallthrough, so a status added to PlanStatus later would print as "refused"
  // until it gets its own branch here.
  const char* status = row.status == PlanStatus::New     ? "new"
                       : row.status == PlanStatus::Zero  ? "zero"
                       : row.status == PlanStatus::Match ? "match"
                                                         : "refused";
  // The reason is added with its own bar only when there is one. An accepted row without a mark
  // therefore ends in a bare "|", and a refused one shows "||" before the reason.
  return std::string(status) + "|" + r.dateKey + "|" + r.numText + "|" + r.description + "|" +
         amounts + "|" + r.mark + (row.reason.empty() ? "" : "|" + row.reason);
}

// Runs the transactions through MakePlanRow, in file order, so the tests check reader and plan
// together. With keepReconciled left false, reconciled marks are dropped from the lines.
std::vector<std::string> Records(const StatementAccount& account, bool keepReconciled = false) {
  std::vector<std::string> lines;
  for (const BankTransaction& t : account.transactions) lines.push_back(Describe(MakePlanRow(t, keepReconciled)));
  return lines;
}

using Lines = std::vector<std::string>;

// The second argument of ReadStatement is the account's date format, 0 for month-first and 1 for
// day-first. It matters only for files whose dates can be read both ways.
TEST(OfxReader, SgmlCheckingWithDecimalCommaEntitiesAndRepeatedIds) {
  const ReadResult read = ReadStatement(OfxSgmlChecking, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(read.statement.format, StatementFormat::Ofx);
  ASSERT_EQ(read.statement.accounts.size(), 1u);
  const StatementAccount& account = read.statement.accounts[0];
  EXPECT_EQ(account.kind, "Checking");
  // The account keeps the number whole, and only DescribeAccount masks it: twelve digits become
  // eight stars and the last four. Code that matches accounts must use the field, not the
  // description.
  EXPECT_EQ(account.number, "000123456789");
  EXPECT_EQ(DescribeAccount(account), "Checking ********6789 (5 transactions)");
  // Both coffees stay: the bank gave them one id, they are still two purchases.
  EXPECT_EQ(Records(account),
            (Lines{"new|20131202||Caf\xE9 Roma - POS PURCHASE|3.50|0.00|",
                   "new|20131202||Caf\xE9 Roma - POS PURCHASE|3.50|0.00|",
                   "new|20131205||#104512 Check 104512|850.00|0.00|",
                   "new|20131213||Smith & Sons Payroll|0.00|1500.25|",
                   "new|20131216|1001|Dr. Lee - co-pay <Dec>|42.00|0.00|"}));
  // Lines count from 1 and name the line where the transaction starts. They are what a refused row
  // quotes to the user, so header lines must be counted too.
  EXPECT_EQ(account.transactions[0].line, 18);
  EXPECT_EQ(account.transactions[2].line, 22);
}

TEST(OfxReader, XmlCreditCardInUtf8) {
  const ReadResult read = ReadStatement(OfxXmlCreditCard, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  ASSERT_EQ(read.statement.accounts.size(), 1u);
  const StatementAccount& account = read.statement.accounts[0];
  EXPECT_EQ(account.kind, "Credit card");
  // Sixteen digits give twelve stars and four digits. The mask keeps the length of the number.
  EXPECT_EQ(DescribeAccount(account), "Credit card ************1111 (3 transactions)");
  // The snowman has no place in the code page: '?'.
  EXPECT_EQ(Records(account), (Lines{"new|20140102||Caf\xE9 \x80 Bistro - Dinner ?|25.99|0.00|",
                                     "new|20140103||Payment - thank you|0.00|100.00|",
                                     "new|20140104||Airline & Hotel|1234.56|0.00|"}));
}

// Each statement block opens its own account, and accounts keep the order of the file. The record
// check on the second one shows that nothing from the first runs over into it.
TEST(OfxReader, TwoAccountsEachWithTheirOwnTransactions) {
  const ReadResult read = ReadStatement(OfxTwoAccounts, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  ASSERT_EQ(read.statement.accounts.size(), 2u);
  EXPECT_EQ(DescribeAccount(read.statement.accounts[0]), "Checking ****7766 (2 transactions)");
  EXPECT_EQ(DescribeAccount(read.statement.accounts[1]), "Savings ****4444 (1 transaction)");
  EXPECT_EQ(Records(read.statement.accounts[1]), (Lines{"new|20140131||Interest|0.00|0.42|"}));
}

// The byte order mark comes before the first character of the header, so it has to be taken off
// before the format is recognised. The name then converts as it does without the mark, \x80 being
// the euro sign of Windows-1252.
TEST(OfxReader, ByteOrderMarkAndUtf8Header) {
  std::string file = "\xEF\xBB\xBF" + std::string(OfxXmlCreditCard);
  const ReadResult read = ReadStatement(file, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(read.statement.accounts[0].transactions[0].name, "Caf\xE9 \x80 Bistro");
}

TEST(OfxReader, DamagedFilesAreNotStatements) {
  // The damage is done to a file that reads well in the first test, so the cut is the only cause
  // of the different outcome.
  const std::string whole(OfxSgmlChecking);
  // Cut in the middle: the rest of the statement is unknown, so none of it is offered.
  EXPECT_EQ(ReadStatement(whole.substr(0, whole.size() / 2), 0).outcome, ReadOutcome::NotAStatement);
  // Three characters past the find position leaves "<NA" at the end, so this file stops inside a
  // tag instead of between elements.
  EXPECT_EQ(ReadStatement(whole.substr(0, whole.find("<NAME>Dr.") + 3), 0).outcome,
            ReadOutcome::NotAStatement);
  // A valid header alone is not enough: without an <OFX> body there is nothing to read, and the
  // outcome must differ from a statement with no transactions.
  EXPECT_EQ(ReadStatement("OFXHEADER:100\nDATA:OFXSGML\n\nno body here", 0).outcome,
            ReadOutcome::NotAStatement);
}

TEST(QifReader, DayFirstDatesSplitsAndReconciledMarks) {
  // Format 0 asks for month-first, yet the dates below come out day-first. The reading must
  // therefore be taken from the file itself and not from the account's setting.
  const ReadResult read = ReadStatement(QifDayFirst, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(read.statement.format, StatementFormat::Qif);
  // This flag describes the file, not the rows: it is set even though the rows made next leave the
  // marks out.
  EXPECT_TRUE(read.statement.hasReconciledMarks);
  ASSERT_EQ(read.statement.accounts.size(), 1u);
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"new|20131231|1001|Rent & Co - December|1234.56|0.00|",
                   "new|20140113||Supermarket|45.10|0.00|",
                   "new|20140102||Salary|0.00|2500.00|",
                   "new|20140105||Split only|12.55|0.00|"}));
  // Kept only when asked; "*" (cleared) is not reconciled.
  EXPECT_EQ(Records(read.statement.accounts[0], true)[0],
            "new|20131231|1001|Rent & Co - December|1234.56|0.00|R");
  // Asking for marks must not turn every mark into "R". This row carries the other mark and its
  // line ends as it does without asking.
  EXPECT_EQ(Records(read.statement.accounts[0], true)[2], "new|20140102||Salary|0.00|2500.00|");
}

TEST(QifReader, AmbiguousDatesFollowTheAccountsDateFormat) {
  // Both dates have a day and a month of 12 or less, so neither tells the order. 03/04/2014
  // becomes 20140304 with format 0 and 20140403 with format 1.
  const std::string file = "!Type:Bank\nD03/04/2014\nT-1.00\nPA\n^\nD05/06/2014\nT-2.00\nPB\n^\n";
  const ReadResult monthFirst = ReadStatement(file, 0);
  const ReadResult dayFirst = ReadStatement(file, 1);
  EXPECT_EQ(Records(monthFirst.statement.accounts[0])[0], "new|20140304||A|1.00|0.00|");
  EXPECT_EQ(Records(dayFirst.statement.accounts[0])[0], "new|20140403||A|1.00|0.00|");
  // A single date that reads only month-first decides the whole file, whatever the format.
  const std::string decided = file + "D12/31/2013\nT-3.00\nPC\n^\n";
  EXPECT_EQ(Records(ReadStatement(decided, 1).statement.accounts[0])[0], "new|20140304||A|1.00|0.00|");
}

// Blanks inside a date are skipped, and an apostrophe may stand before the year. Two-digit years
// fall in a window: 13 gives 2013 and 99 gives 1999, while "' 3" is 2003.
TEST(QifReader, DateForms) {
  struct Case {
    const char* date;
    const char* key;
  };
  const Case cases[] = {{"12/31/2013", "20131231"}, {"12/31/13", "20131231"}, {"12/31'13", "20131231"},
                        {" 1/ 5'14", "20140105"},   {"2013-12-31", "20131231"}, {"1/5/99", "19990105"},
                        {"12/31' 3", "20031231"}};
  for (const Case& c : cases) {
    // Each form gets a file of its own. In a shared file the dates that read only one way would
    // decide the order for the others and hide a mistake.
    const std::string file = std::string("!Type:Bank\nD") + c.date + "\nT-1.00\nPX\n^\n";
    const ReadResult read = ReadStatement(file, 0);
    ASSERT_EQ(read.outcome, ReadOutcome::Read) << c.date;
    EXPECT_EQ(std::string(MakePlanRow(read.statement.accounts[0].transactions[0], false).record.dateKey), c.key)
        << c.date;
  }
}

TEST(QifReader, OtherSectionsArePassedOverAndBadRecordsListed) {
  // The category and the investment purchase are shaped like records, with N, T and "^" lines, so
  // only the section heading tells them from bank transactions. The account block adds no
  // transaction either, but its N line names the account that follows.
  const std::string file =
      "!Option:AutoSwitch\n!Account\nNEveryday\nTBank\n^\n!Clear:AutoSwitch\n"
      "!Type:Cat\nNFood\nE\n^\n"
      "!Type:Bank\nD12/01/2013\nTabc\nPBad amount\n^\nD13/13/2013\nT-1.00\nPBad date\n^\n"
      "D12/02/2013\nT-2000000.00\nPToo much\n^\nD12/03/1975\nT-1.00\nPOld\n^\n"
      "!Type:Invst\nD12/04/2013\nNBuy\nT-100.00\n^\n";
  const ReadResult read = ReadStatement(file, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  ASSERT_EQ(read.statement.accounts.size(), 1u);
  EXPECT_EQ(read.statement.accounts[0].name, "Everyday");
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"refused|20131201||Bad amount|0.00|0.00||amount is not a number (line 12)",
                   "refused|||Bad date|1.00|0.00||date is not valid (line 16)",
                   "refused|20131202||Too much|0.00|0.00||amount too large (line 20)",
                   "refused|||Old|1.00|0.00||date before 1980 or after 2079 (line 24)"}));
}

// With two amount columns the column decides the side: a debit becomes a payment and a credit a
// deposit, without needing a sign.
TEST(CsvReader, DebitAndCreditColumns) {
  const ReadResult read = ReadStatement(CsvDebitCredit, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(read.statement.format, StatementFormat::Csv);
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"new|20131214||Coffee Shop|3.50|0.00|", "new|20131215||Paycheck|0.00|1500.00|",
                   "new|20131216||ATM Withdrawal|60.00|0.00|"}));
}

// A comma, a doubled quote or a line break inside quotes belongs to the field. Splitting the file
// into lines before parsing quotes would break the first record in two.
TEST(CsvReader, SignedAmountQuotedFieldsWithCommasQuotesAndLineBreaks) {
  const ReadResult read = ReadStatement(CsvSignedQuoted, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  const StatementAccount& account = read.statement.accounts[0];
  EXPECT_EQ(Records(account),
            (Lines{"new|20131216|1002|Smith, John \"Jack\" - Lawn and hedges|1234.50|0.00|",
                   "new|20131217||Caf\xE9 Nord|4.25|0.00|", "new|20131218||Refund|0.00|19.99|"}));
  EXPECT_EQ(account.transactions[1].line, 4);  // the line break inside the memo counts
}

TEST(CsvReader, SemicolonsAndDecimalCommas) {
  // The semicolon separates the fields here, which leaves the comma free to be the decimal mark:
  // 850,00 is 850.00 and not 85000.
  const ReadResult read = ReadStatement(CsvSemicolon, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"new|20131231||Miete Dezember|850.00|0.00|", "new|20140102||Gehalt|0.00|2500.00|",
                   "new|20140103||B\xE4" "ckerei|3.20|0.00|"}));
}

TEST(CsvReader, UnknownHeadingAsksForTheColumns) {
  // Without a mapping, a heading the reader does not know gives no transactions but a preview and
  // a guess. The caller shows both and calls again with the columns chosen.
  const ReadResult first = ReadStatement(CsvUnknownHeading, 0);
  ASSERT_EQ(first.outcome, ReadOutcome::NeedsColumns);
  // The heading counts as a preview row: row 0 holds the titles, and rows 1 and 2 hold the two
  // transactions that the second reading returns.
  ASSERT_EQ(first.preview.rows.size(), 3u);
  EXPECT_EQ(first.preview.columns, 3u);
  EXPECT_EQ(first.preview.rows[0][1], "Verwendungszweck");
  EXPECT_EQ(first.preview.rows[1][2], "-75.40");
  // The guess the column choice starts from.
  EXPECT_EQ(first.mapping.date, 0);
  EXPECT_EQ(first.mapping.description, 1);
  EXPECT_EQ(first.mapping.amount, 2);
  EXPECT_TRUE(first.mapping.hasHeader);

  CsvMapping mapping;
  mapping.date = 0;
  mapping.description = 1;
  mapping.amount = 2;
  // Rows are counted from 0. Naming the heading row keeps its titles from being read as a
  // transaction, so two records come back and not three.
  mapping.headerRow = 0;
  const ReadResult read = ReadStatement(CsvUnknownHeading, 0, &mapping);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"new|20131220||Strom|75.40|0.00|", "new|20131221||Zinsen|0.00|1.05|"}));
}

TEST(CsvReader, HeadingAfterPreambleLinesAndBadRows) {
  const std::string file =
      "Account,12345678\nExported,2014-01-02\n\n"
      "Transaction Date,Name,Amount\n"
      "01/02/2014,Good,-5.00\n"
      "Total,,-5.00\n"
      "01/03/2014,Zero fee,0.00\n";
  const ReadResult read = ReadStatement(file, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  // A total at the foot of the file is listed as refused for its missing date instead of being
  // dropped silently. A zero amount has its own status, since nothing is wrong with the row.
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"new|20140102||Good|5.00|0.00|", "refused||||5.00|0.00||date is not valid (line 6)",
                   "zero|20140103||Zero fee|0.00|0.00|"}));
}

// The header's charset does not have the last word: the bytes are UTF-8 and must arrive as single
// Windows-1252 characters such as \xE9. The padded check number comes out as 1051, short enough
// for Num.
TEST(OfxReader, BankDialectsCdataFourDecimalsUtf8UnderCharset1252AndPaddedCheckNumber) {
  const ReadResult read = ReadStatement(OfxSgmlBankDialects, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  ASSERT_EQ(read.statement.accounts.size(), 1u);
  const StatementAccount& account = read.statement.accounts[0];
  EXPECT_EQ(Records(account), (Lines{"new|20240226||Interest & <Dividends>|0.00|115.83|",
                                     "new|20240227||Caf\xE9 Lumi\xE8re|4.21|0.00|",
                                     "new|20240228|1051|CHECK - Loyer f\xE9vrier|850.00|0.00|"}));
  // The preview says which amounts were rounded, and from what.
  std::vector<std::string> shown;
  // 115.8331 drops to 115.83, while 4.205 lies exactly halfway and goes up to 4.21. The third
  // amount lost nothing, so its text has no bracket.
  for (const BankTransaction& t : account.transactions) shown.push_back(WhatHappens(MakePlanRow(t, false), 0));
  EXPECT_EQ(shown, (Lines{"New (rounded from 115.8331)", "New (rounded from 4.205)", "New"}));
}

TEST(OfxReader, Ofx2RootElementWithNamespaces) {
  const ReadResult read = ReadStatement(OfxXmlRootWithNamespaces, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  ASSERT_EQ(read.statement.accounts.size(), 1u);
  EXPECT_EQ(DescribeAccount(read.statement.accounts[0]), "Savings **5566 (1 transaction)");
  EXPECT_EQ(Records(read.statement.accounts[0]), (Lines{"new|20240305||Books & more|12.00|0.00|"}));
  // A prefixed root and prefixed elements read the same.
  std::string prefixed(OfxXmlRootWithNamespaces);
  // Only these six names get the prefix. Elements outside the list stay plain, so the file mixes
  // both styles and the reader has to ignore prefixes tag by tag.
  for (const std::string_view tag : {"OFX", "STMTRS", "STMTTRN", "NAME", "TRNAMT", "DTPOSTED"}) {
    for (const std::string_view open : {"<", "</"}) {
      // The root is matched without its ">" because its start tag goes on with namespace
      // attributes. The other tags are matched whole, so "<NAME>" cannot hit a longer name that
      // begins the same way.
      const std::string from = std::string(open) + std::string(tag) + (tag == "OFX" ? "" : ">");
      const std::string to = std::string(open) + "ofx:" + std::string(tag) + (tag == "OFX" ? "" : ">");
      // The search goes on behind the replaced text, so each tag is prefixed once and the loop
      // moves forward through the file.
      for (std::size_t at = prefixed.find(from); at != std::string::npos; at = prefixed.find(from, at + to.size())) {
        prefixed.replace(at, from.size(), to);
      }
    }
  }
  const ReadResult again = ReadStatement(prefixed, 0);
  ASSERT_EQ(again.outcome, ReadOutcome::Read) << prefixed;
  EXPECT_EQ(Records(again.statement.accounts[0]), (Lines{"new|20240305||Books & more|12.00|0.00|"}));
}

TEST(OfxReader, UnterminatedCdataIsADamagedFile) {
  const std::string whole(OfxSgmlBankDialects);
  // The text is cut just before the first "]]>" and the closing tags are put back. Those tags now
  // lie inside the open CDATA section, so a search for "</OFX>" alone would wrongly take the file
  // for complete.
  const std::string cut = whole.substr(0, whole.find("]]>")) + "</STMTTRN></OFX>";
  EXPECT_EQ(ReadStatement(cut, 0).outcome, ReadOutcome::NotAStatement);
}

TEST(QifReader, MonthNamesDottedDatesAndTheAccountsName) {
  // Both formats must give the same records, which shows that each date in this file settles its
  // own order and the account's setting is not consulted.
  for (const int dateFormat : {0, 1}) {
    const ReadResult read = ReadStatement(QifBankDialects, dateFormat);
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    ASSERT_EQ(read.statement.accounts.size(), 1u);
    // This account is known by name and not by number, so the description shows it unmasked,
    // digits included.
    EXPECT_EQ(DescribeAccount(read.statement.accounts[0]), "Bank My Checking 1234 (6 transactions)");
    EXPECT_EQ(Records(read.statement.accounts[0]),
              (Lines{"new|20240226||Coffee|3.50|0.00|", "new|20240227||Tea|4.00|0.00|",
                     "new|20240302||Bread|5.00|0.00|", "new|20240304||Milk|6.00|0.00|",
                     "new|20240305||Eggs|7.00|0.00|", "new|20231231||Only month-first|8.00|0.00|"}))
        << "date format " << dateFormat;
  }
}

TEST(BankDates, MonthNamesAndDottedDates) {
  struct Case {
    const char* text;
    int year, month, day;
  };
  // Dotted dates are day-first by custom: 02.03.2024 is 2 March. 12.31.2023 can only be 31
  // December, so it is turned round. A year in front, as in 2024.03.02, fixes the order as year,
  // month, day.
  const Case cases[] = {{"26 Feb 2024", 2024, 2, 26},  {"26-Feb-24", 2024, 2, 26},
                        {"Feb 26, 2024", 2024, 2, 26}, {"3 September 2023", 2023, 9, 3},
                        {"01-JAN-99", 1999, 1, 1},     {"02.03.2024", 2024, 3, 2},
                        {"02.03.24", 2024, 3, 2},      {"02.03'2024", 2024, 3, 2},
                        {"2024.03.02", 2024, 3, 2},    {"12.31.2023", 2023, 12, 31}};
  for (const Case& c : cases) {
    const auto date = ParseDateText(c.text);
    ASSERT_TRUE(date.has_value()) << c.text;
    // The file's reading (month-first here) never changes these.
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(ResolveDate(*date, false, y, m, d)) << c.text;
    // Packing the date into one number, 20240226 for 26 February 2024, lets a single comparison
    // check all three parts and print a readable date on failure.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.text;
    ASSERT_TRUE(ResolveDate(*date, true, y, m, d)) << c.text;
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.text;
  }
  for (const char* bad : {"26 Foo 2024", "Feb 2024", "26 Feb", "32 Feb 2024x", "Total"}) {
    const auto date = ParseDateText(bad);
    int y = 0, m = 0, d = 0;
    // A bad text may fail in either step, at parsing or when the date is resolved. The && keeps an
    // empty optional from being dereferenced.
    EXPECT_FALSE(date && ResolveDate(*date, false, y, m, d)) << bad;
  }
}

TEST(CsvReader, DottedDayFirstDatesAndBracketedNegatives) {
  // As in the QIF test, the dotted dates must come out the same under both formats. Amounts in
  // brackets are negative and so land on the payment side.
  for (const int dateFormat : {0, 1}) {
    const ReadResult read = ReadStatement(CsvDottedDatesAndBrackets, dateFormat);
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(Records(read.statement.accounts[0]),
              (Lines{"new|20240302||Rent|12.34|0.00|", "new|20240304||Fee|1.50|0.00|",
                     "new|20240305||Refund|0.00|7.00|"}))
        << "date format " << dateFormat;
  }
}

TEST(CsvReader, ATypeColumnSignsAnUnsignedAmount) {
  struct Case {
    const char* heading;
    const char* out;
    const char* in;
  };
  // The out word makes an unsigned 3.50 a payment, the in word makes 1500.00 a deposit.
  // "Debit/Credit" heads a column of codes here, so it must not be taken for a debit or credit
  // amount column.
  const Case cases[] = {{"Transaction Type", "Debit", "Credit"}, {"DR/CR", "DR", "CR"},
                        {"Debit/Credit", "D", "C"},              {"S/H", "S", "H"},
                        {"Type", "DEBIT", "CREDIT"}};
  for (const Case& c : cases) {
    const std::string file = std::string("Date,Description,Amount,") + c.heading + "\n" +
                             "02/26/2024,Coffee,3.50," + c.out + "\n" + "02/27/2024,Salary,1500.00," +
                             c.in + "\n" + "02/28/2024,Fee,-2.00,POS\n";
    const ReadResult read = ReadStatement(file, 0);
    ASSERT_EQ(read.outcome, ReadOutcome::Read) << c.heading;
    // A type that says neither leaves the amount's own sign.
    EXPECT_EQ(Records(read.statement.accounts[0]),
              (Lines{"new|20240226||Coffee|3.50|0.00|", "new|20240227||Salary|0.00|1500.00|",
                     "new|20240228||Fee|2.00|0.00|"}))
        << c.heading;
  }
}

TEST(CsvReader, HeadingsMatchWithoutCaseBlanksOrPunctuation) {
  // Fifteen headings come out of the two loops, and each must find both the date and the check
  // column. A check column that is missed would show as an empty Num in the record.
  for (const char* check : {"CheckNumber", "Check or Slip #", "Check No.", "check_number", "CHECK NUM"}) {
    for (const char* date : {"Posting Date", "POSTINGDATE", "Trans. Date"}) {
      const std::string file = std::string(date) + ",Payee,Amount," + check + "\n02/26/2024,Landlord,-850.00,1051\n";
      const ReadResult read = ReadStatement(file, 0);
      ASSERT_EQ(read.outcome, ReadOutcome::Read) << date << " / " << check;
      EXPECT_EQ(Records(read.statement.accounts[0]), (Lines{"new|20240226|1051|Landlord|850.00|0.00|"}))
          << date << " / " << check;
    }
  }
}

TEST(CsvReader, TheNamedDescriptionWinsOverAShortCodeColumn) {
  // When both columns are present, the Details codes must not show up in the description. The
  // check number still goes to Num and is not put in front of the text.
  const ReadResult read = ReadStatement(CsvDetailsBesideDescription, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(Records(read.statement.accounts[0]),
            (Lines{"new|20240226||COFFEE HOUSE 123 MAIN ST|3.50|0.00|",
                   "new|20240227|1051|CHECK 1051|850.00|0.00|",
                   "new|20240228||PAYROLL ACME INC|0.00|1500.00|"}));
  // Alone, a Details column is the description.
  const ReadResult alone = ReadStatement("Date,Details,Amount\n02/26/2024,Corner shop,-1.00\n", 0);
  ASSERT_EQ(alone.outcome, ReadOutcome::Read);
  EXPECT_EQ(Records(alone.statement.accounts[0]), (Lines{"new|20240226||Corner shop|1.00|0.00|"}));
}

// Windows-1252 text (every byte its own character, below U+0100 here) as UTF-16 with its mark.
std::string AsUtf16(std::string_view latin1, bool littleEndian) {
  // The mark tells the byte order: FF FE for low byte first, FE FF for high byte first. Neither
  // contains a NUL, so the plain literals are copied whole.
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : latin1) {
    const char low = c;
    // The high byte is zero for each character, so \xE9 becomes E9 00 or 00 E9. Keep bytes 80 to
    // 9F out of the text: as UTF-16 they are control characters and not the Windows-1252 ones.
    bytes += littleEndian ? low : '\0';
    bytes += littleEndian ? '\0' : low;
  }
  return bytes;
}

TEST(CsvReader, Utf16FilesReadLikeUtf8Ones) {
  const std::string text = "Date,Description,Amount\r\n02/26/2024,Caf\xE9 Nord,-4.25\r\n02/27/2024,Refund,19.99\r\n";
  const Lines expected{"new|20240226||Caf\xE9 Nord|4.25|0.00|", "new|20240227||Refund|0.00|19.99|"};
  for (const bool littleEndian : {true, false}) {
    const ReadResult read = ReadStatement(AsUtf16(text, littleEndian), 0);
    ASSERT_EQ(read.outcome, ReadOutcome::Read) << littleEndian;
    EXPECT_EQ(Records(read.statement.accounts[0]), expected) << littleEndian;
  }
  // A surrogate pair is one character ('?' in the code page); a lone surrogate is '?' too.
  std::string pair = AsUtf16("Date,Description,Amount\n02/26/2024,A", true);
  // The lengths are given because the units contain NUL bytes, which would end a plain literal
  // early. D83D DE00 is a full pair, and D800 after it has no partner.
  pair += std::string("\x3D\xD8\x00\xDE", 4) + std::string("\x00\xD8", 2);
  // The first two bytes are dropped since AsUtf16 puts a mark in front again. The "B" right after
  // the lone surrogate must survive and not be swallowed as its second half.
  pair += AsUtf16("B,-1.00\n", true).substr(2);
  const ReadResult read = ReadStatement(pair, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(Records(read.statement.accounts[0]), (Lines{"new|20240226||A??B|1.00|0.00|"}));
}

TEST(BankAmounts, FourDecimalsRoundHalfAwayFromZero) {
  struct Case {
    const char* text;
    long long rounded;
    const char* exact;
  };
  // -4.2050 is -420.5 cents and becomes -421, where rounding half to even would give -420. The
  // exact text has no sign and no padding zeros, and it is empty when no part of a cent was lost.
  const Case cases[] = {{"+00000000000115.8331", 11583, "115.8331"}, {"-4.2050", -421, "4.205"},
                        {"0.005", 1, "0.005"},     {"-0.0049", 0, "0.0049"},
                        {"12.3450", 1235, "12.345"}, {"12.50", 1250, ""}, {"$(12.34)", -1234, ""}};
  for (const Case& c : cases) {
    const auto amount = ParseBankAmount(c.text, DecimalMark::Either);
    ASSERT_TRUE(amount.has_value()) << c.text;
    EXPECT_EQ(amount->roundedCents, c.rounded) << c.text;
    EXPECT_EQ(amount->exactText, c.exact) << c.text;
  }
}

TEST(BankAmounts, FormsBanksWrite) {
  struct Case {
    const char* text;
    DecimalMark mark;
    long long cents;
  };
  // The mark decides what a lone separator means: "1,000" is a thousand with Point, and so is
  // "1.000" with Comma. A minus may stand in front or behind, and brackets also mean negative. The
  // euro literal is split before the 9, which would otherwise become part of the hex escape.
  const Case cases[] = {
      {"$1,234.56", DecimalMark::Point, 123456}, {"-12.50", DecimalMark::Point, -1250},
      {"12.50-", DecimalMark::Point, -1250},     {"(12.50)", DecimalMark::Point, -1250},
      {"1.234,56", DecimalMark::Comma, 123456},  {"-850,00", DecimalMark::Comma, -85000},
      {"12,5", DecimalMark::Either, 1250},       {"1,000", DecimalMark::Point, 100000},
      {"1.000", DecimalMark::Comma, 100000},     {"-$ 3.50", DecimalMark::Point, -350},
      {"\xE2\x82\xAC" "9,99", DecimalMark::Comma, 999}, {"1 234,50 EUR", DecimalMark::Comma, 123450},
      {"+19.99", DecimalMark::Point, 1999},      {"7", DecimalMark::Point, 700},
  };
  for (const Case& c : cases) {
    const auto amount = ParseBankAmount(c.text, c.mark);
    ASSERT_TRUE(amount.has_value()) << c.text;
    EXPECT_EQ(amount->cents, c.cents) << c.text;
  }
  // A text with no digits is no amount, and a second decimal mark or a separator in the wrong
  // place makes it invalid. No value comes back, so a caller can tell this from a real 0.00.
  for (const char* bad : {"", "abc", "12.3.4", "--", "$", "1.23,4"}) {
    EXPECT_FALSE(ParseBankAmount(bad, DecimalMark::Point).has_value()) << bad;
  }
  // 1.005 has half a cent left over. 1.500 has three decimals too, but the last is zero, so
  // nothing is lost and the flag stays off.
  EXPECT_TRUE(ParseBankAmount("1.005", DecimalMark::Point)->fractionOfCent);
  EXPECT_FALSE(ParseBankAmount("1.500", DecimalMark::Either)->fractionOfCent);
  // A number too big for 64 bits stops at HugeCents instead of wrapping round to some small,
  // believable amount.
  EXPECT_EQ(ParseBankAmount("99999999999999999999999", DecimalMark::Point)->cents, HugeCents);
}

TEST(TextConversion, Utf8AndWindows1252IntoAnsi) {
  EXPECT_EQ(ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D", TextEncoding::Utf8),
            "Caf\xE9 \x80 \x93q\x94");
  EXPECT_EQ(ToAnsi("\xE4\xB8\xAD\xF0\x9F\x98\x80", TextEncoding::Utf8), "??");
  // A lead byte without its follower costs one "?" and the blank after it is kept. An encoded
  // surrogate is not valid UTF-8, so each of its three bytes is replaced alone.
  EXPECT_EQ(ToAnsi("bad \xC3 end \xED\xA0\x80", TextEncoding::Utf8), "bad ? end ???");
  // 81 is not assigned in Windows-1252, so it becomes "?" although every byte is otherwise one
  // character.
  EXPECT_EQ(ToAnsi("Caf\xE9 \x81", TextEncoding::Windows1252), "Caf\xE9 ?");
  // E9 at the end of the text starts a UTF-8 sequence that never comes, so the text cannot be
  // UTF-8. C3 A9 is a complete sequence and settles it the other way.
  EXPECT_EQ(GuessEncoding("Caf\xE9"), TextEncoding::Windows1252);
  EXPECT_EQ(GuessEncoding("Caf\xC3\xA9"), TextEncoding::Utf8);
}

TEST(PlanRows, DescriptionNumAndAmountRules) {
  BankTransaction t;
  t.line = 3;
  t.year = 2013, t.month = 12, t.day = 1;
  // The digits are grouped to set the cents apart: 999,999.99, the largest payment a row accepts.
  t.cents = -999'999'99;
  t.name = std::string(120, 'x');
  t.memo = "memo";
  t.checkNumber = "0042";
  PlanRow row = MakePlanRow(t, false);
  EXPECT_EQ(row.status, PlanStatus::New);
  EXPECT_EQ(std::string(row.record.numText), "0042");
  // Num keeps the text as the bank wrote it, zeros included, and holds its value beside it. The
  // braces hand EXPECT_EQ a copy, since it takes its arguments by reference.
  EXPECT_EQ(int{row.record.numValue}, 42);
  // Cut to what the register's field keeps when its row is visited.
  EXPECT_EQ(std::string(row.record.description), std::string(88, 'x'));
  EXPECT_EQ(double{row.record.payment}, 999999.99);

  // One cent more than the payment above, exactly 1,000,000.00, is refused. The same transaction
  // is changed step by step from here on, so each check depends on what the earlier ones left in
  // it.
  t.cents = -100'000'000;
  EXPECT_EQ(MakePlanRow(t, false).reason, "amount too large (line 3)");
  t.cents = 5;
  // Tab, line break and double blank each shrink to one blank, and the blank at the end goes. The
  // memo is compared without regard to case.
  t.name = "Tab\there\r\nand  blanks ";
  t.memo = "TAB";  // adds nothing the name does not say
  // Five digits do not fit in Num, so the number moves to the front of the description as "#10234"
  // and Num stays empty, where "0042" above still fitted.
  t.checkNumber = "10234";
  row = MakePlanRow(t, false);
  EXPECT_EQ(std::string(row.record.description), "#10234 Tab here and blanks");
  EXPECT_EQ(std::string(row.record.numText), "");
  EXPECT_EQ(double{row.record.deposit}, 0.05);
  t.name.clear();
  t.memo = "Only a memo";
  t.checkNumber.clear();
  EXPECT_EQ(std::string(MakePlanRow(t, false).record.description), "Only a memo");
  t.year = 2080;
  EXPECT_EQ(MakePlanRow(t, false).reason, "date before 1980 or after 2079 (line 3)");
  // The last day accepted. Together with 2080 above it pins the upper bound from both sides.
  t.year = 2079, t.month = 12, t.day = 31;
  EXPECT_EQ(MakePlanRow(t, false).status, PlanStatus::New);
  // Only the flag is set here, with no exact text, and the row is refused. The OFX amounts above
  // also had fractions but came out as New with their rounding named.
  t.fractionOfCent = true;
  EXPECT_EQ(MakePlanRow(t, false).reason, "amount has a fraction of a cent (line 3)");
}

// Nothing a file holds may crash, hang or take memory out of proportion to its size. Every
// file is read, and every transaction read is made into a register row.
ReadResult ReadHostile(const std::string& file) {
  // The result is returned so that a test can also check the outcome. Most of the hostile files
  // only need to come back at all.
  ReadResult read = ReadStatement(file, 0);
  for (const StatementAccount& account : read.statement.accounts) {
    // Making the rows matters as much as reading: this is where text of any length and content is
    // cut to the record's fixed fields.
    for (const BankTransaction& t : account.transactions) (void)MakePlanRow(t, false);
  }
  return read;
}

TEST(HostileFiles, OfxNeverCrashesNorHangs) {
  std::vector<std::string> files;
  // A tag that runs to the end of the file would take quadratic time if the reader searched for
  // its end again from each character.
  files.push_back(std::string("<OFX>") + std::string(4'000'000, 'A'));        // unterminated tag
  files.push_back("OFXHEADER:100\n<OFX><" + std::string(4'000'000, 'B') + ">");  // huge tag
  {
    std::string deep = "<OFX>";
    // 600,000 elements are opened and none is closed. A reader that called itself for each level
    // would run out of stack.
    for (int i = 0; i < 200'000; ++i) deep += "<STMTRS><BANKTRANLIST><STMTTRN>";
    files.push_back(deep + "</OFX>");
  }
  // The length is needed to keep the three NUL bytes. Forty-eight bytes reach up to the "<" of the
  // closing tag, so the file also ends inside a tag.
  files.push_back(std::string("OFXHEADER:100\n<OFX><STMTTRN><TRNAMT>\0\0\0<NAME>\xFF\xFE</OFX>", 48));
  for (const std::string& file : files) (void)ReadHostile(file);
  {
    std::string ofx = "<OFX>";
    // Each pass opens one more account, 5000 in all. The surplus is not kept, and the file still
    // counts as read, unlike one with too many transactions.
    for (int i = 0; i < 5000; ++i) ofx += "<STMTRS><STMTTRN><TRNAMT>1</STMTTRN>";
    const ReadResult read = ReadStatement(ofx + "</OFX>", 0);
    ASSERT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.statement.accounts.size(), MaxStatementAccounts);
  }
}

TEST(HostileFiles, QifCsvAndNoFormatNeverCrashNorHang) {
  const std::string zeros(1'000'000, '\0');
  // Each file strains one thing: binary zeros, one endless QIF line, a quote that takes in the
  // rest of the file, millions of empty columns, a mark with nothing behind it, and no bytes at
  // all.
  for (const std::string& file :
       {zeros, "!Type:Bank\n" + std::string(3'000'000, 'D'),
        "Date,Description,Amount\n\"" + std::string(2'000'000, ','),  // open quote
        std::string(5'000'000, ','), "Date;Amount\n" + std::string(3'000'000, ';') + "\n",
        std::string("\xEF\xBB\xBF"), std::string()}) {
    (void)ReadHostile(file);
  }
  EXPECT_EQ(ReadStatement(zeros, 0).outcome, ReadOutcome::NotAStatement);
  EXPECT_EQ(ReadStatement("just one line of prose", 0).outcome, ReadOutcome::NotAStatement);
}

TEST(HostileFiles, AMillionRowsAreRead) {
  std::string rows = "Date,Description,Amount\n";
  // The limit itself is still allowed; the next test adds one row more and is turned away.
  for (int i = 0; i < 1'000'000; ++i) rows += "01/02/2014,x,-1\n";
  const ReadResult million = ReadHostile(rows);
  ASSERT_EQ(million.outcome, ReadOutcome::Read);
  EXPECT_EQ(million.statement.accounts[0].transactions.size(), 1'000'000u);
}

TEST(HostileFiles, AFileOverTheLimitsIsTooLarge) {
  // The content is only blanks, so it is the size that gives TooLarge here. Had it been read, it
  // would be no statement at all.
  EXPECT_EQ(ReadStatement(std::string(MaxStatementBytes + 1, ' '), 0).outcome, ReadOutcome::TooLarge);
  // A million tiny rows and one more is no statement either, in every format.
  {
    std::string csv = "Date,Amount\n";
    std::string qif = "!Type:Bank\n";
    // The <= makes one row more than the limit. The QIF records have no date, yet they count, so
    // the limit applies before rows are checked.
    for (std::size_t i = 0; i <= MaxStatementTransactions; ++i) {
      csv += "1/2/14,1\n";
      qif += "T1\n^\n";
    }
    EXPECT_EQ(ReadStatement(csv, 0).outcome, ReadOutcome::TooLarge);
    EXPECT_EQ(ReadStatement(qif, 0).outcome, ReadOutcome::TooLarge);
  }
}

}  // namespace
}  // namespace tallyfold::bank

namespace tallyfold::bank {
namespace {

// An imported record is exactly what the register's fields keep: committing its row again
// (a character typed over the same Num) changes none of its bytes.
TEST(PlanRows, VisitingAnImportedRowInTheRegisterChangesNothing) {
  // The amounts cover a plain payment, the largest deposit of 999,999.99 and a single cent, where
  // a change in the stored value would show first.
  const std::vector<std::pair<std::string, std::int64_t>> banks = {
      {std::string(150, 'L') + " tail", -123456},  // far past the field: cut
      {"Payee with a long memo", 99999999},
      {"x", -1},
  };
  std::vector<TransactionRecord> records;
  int day = 1;
  for (const auto& [name, cents] : banks) {
    BankTransaction t;
    t.year = 2013, t.month = 12, t.day = day++;
    t.cents = cents;
    t.name = name;
    t.memo = std::string(60, 'm');
    // The day was already raised above, so day == 2 is true for the first row only. Its seven
    // digits do not fit in Num and go into the description; the other rows keep 42.
    t.checkNumber = day == 2 ? "1234567" : "42";
    records.push_back(MakePlanRow(t, false).record);
  }
  testing::RegisterSession session;
  session.Open(records, ViewFilter::All);
  for (int row = 0; row < static_cast<int>(records.size()); ++row) {
    // The Num typed over with what it holds: the row is committed from its fields.
    const std::string num = records[static_cast<std::size_t>(row)].numText;
    // Leaving the row with Down is what commits it. For the first row Num is empty, so nothing is
    // typed and it is still visited and left.
    session.Click(row, 2);
    session.Erase();
    session.Type(num);
    session.Down();
  }
  const std::vector<TransactionRecord> saved = session.Records();
  // The session may hold more records than were opened, but not fewer, or the loop below would
  // read past the end. The rows were made in date order, so they can be compared by position.
  ASSERT_GE(saved.size(), records.size());
  // Every field as the register reads it (bytes after a field's NUL are never read).
  const auto fields = [](const TransactionRecord& r) {
    // Building strings stops at each NUL, so two records with different leftover bytes compare
    // equal. The derived fields, year, day of year and Num's value, are included because a commit
    // could work them out differently.
    return std::string(r.mark) + "|" + r.dateKey + "|" + std::to_string(r.year) + "|" +
           std::to_string(r.dayOfYear) + "|" + r.numText + "|" + std::to_string(r.numValue) + "|" +
           r.description + "|" + std::to_string(double{r.payment}) + "|" + std::to_string(double{r.deposit});
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(fields(saved[i]), fields(records[i])) << "row " << i;
  }
  // Proves that the first row really was cut, or the comparison above would say nothing about full
  // fields: "#1234567 " takes 9 characters and leaves 79 for the name.
  EXPECT_EQ(std::string(records[0].description).size(), 88u);
}

}  // namespace
}  // namespace tallyfold::bank
