// A bank statement as read from a downloaded file (OFX, QFX, QBO, QIF or CSV): its accounts
// and, for each, the bank's transactions in the file's order. Texts are already in the
// record's ANSI text (Windows-1252); nothing here has been checked against the register yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallyfold::bank {

enum class StatementFormat { Ofx, Qif, Csv };

// What was wrong with a transaction's date or amount as the file wrote it.
enum class ValueProblem : std::uint8_t {
  None = 0,
  Missing,   // the file gave none
  Unreadable // the text is not a date, or not a number
};

struct BankTransaction {
  int line = 0;  // where the transaction starts in the file, from 1
  // The date as the bank wrote it (a calendar date, not yet checked against the register).
  int year = 0;
  int month = 0;
  int day = 0;
  ValueProblem dateProblem = ValueProblem::None;
  std::int64_t cents = 0;  // negative: money out
  ValueProblem amountProblem = ValueProblem::None;
  bool fractionOfCent = false;  // the amount had digits beyond the cents that are not zero
  // An amount the reader rounded to the cent (OFX files carry four decimals): the amount as
  // the file wrote it, without sign and leading zeros ("115.8331"); empty when not rounded.
  std::string roundedFrom;
  std::string checkNumber;  // the check or reference number, trimmed
  // The bank's own id of the transaction (an OFX FITID), as written; empty when the file
  // gives none.
  std::string bankId;
  std::string name;         // the payee or the bank's description
  std::string memo;
  bool reconciled = false;  // a QIF "X" or "R" cleared status
};

struct StatementAccount {
  std::string kind;    // "Checking", "Savings", "Credit card" ..., empty when unknown
  std::string number;  // the account number as the file gave it, empty when unknown
  std::string name;    // the account's name as the file gave it (QIF), shown as it is
  std::vector<BankTransaction> transactions;
};

struct Statement {
  StatementFormat format = StatementFormat::Ofx;
  std::vector<StatementAccount> accounts;
  bool hasReconciledMarks = false;  // some transaction carries a reconciled mark (QIF)
  // A CSV file's heading row (its cells, trimmed, joined by tabs): the same bank writes the
  // same heading in every download. Empty for the other formats and a file without one.
  std::string csvHeading;
};

// "Checking ****1234": the account as the picker shows it, the number masked but for its
// last four characters; a named account as "Bank Everyday".
std::string DescribeAccount(const StatementAccount& account);

}  // namespace tallyfold::bank
