// Money amounts as the user types and reads them: doubles in currency units, written with two
// decimals and thousands commas, read the way the C library's atof reads a cleaned text.
#pragma once

#include <string>
#include <string_view>

namespace tallyfold::money {

inline constexpr double MaxRegisterAmount = 999999.99;
inline constexpr double MinStartingBalance = -9999999.99;
inline constexpr double MaxDisplayBalance = 9999999.99;
inline constexpr double ZeroSnap = 0.001;

// Longest text each place reads from its edit field.
inline constexpr std::size_t RegisterAmountChars = 88;
// The starting balance is read whole, up to the 13 characters of "-9,999,999.99".
inline constexpr std::size_t StartingBalanceChars = 13;
inline constexpr std::size_t StatementBalanceChars = 14;

inline constexpr const char* AmountErrorCaption = "Amount Error";
inline constexpr const char* RegisterAmountError =
    "Enter an amount from 0 to 999,999.99\nin the following format 000,000.00.";
inline constexpr const char* StartingBalanceError =
    "Enter a valid amount in the following\nformat 000,000.00.";
inline constexpr const char* StatementBalanceError =
    "Enter a valid amount in the following\nformat 0,000,000.00.";

// "%1.2f": at least one integer digit, two decimals, '-' for negatives, no separators. The
// rounding is the exact one of a conforming C library on every platform.
std::string FormatAmount(double value);

// Inserts at most two commas into a FormatAmount text, by position only.
std::string& AddThousandsSeparators(std::string& text);

// The overflow markers beyond +/-9,999,999.99, otherwise FormatAmount.
std::string FormatBalance(double value);

// A register Payment or Deposit as the grid shows it: empty for exactly 0.0.
std::string DisplayAmount(double value);
// A running, opening or ending balance as the register shows it: separators always.
std::string DisplayBalance(double value);

bool HasBadRegisterChars(std::string_view text);
bool HasBadDialogChars(std::string_view text);

// Each removes from the buffer every character but digits and '.' (the dialog forms keep a
// leading '-'), then returns true when the value is outside its limits. A register amount is
// also refused for a digit other than 0 past its cents (12.345), which it could only round.
bool NormalizeRegisterAmount(std::string& buffer);
bool NormalizeStartingBalance(std::string& buffer);
bool NormalizeStatementBalance(std::string& buffer);

// The value atof gives for the text: the longest prefix that is a number, 0 when none. A
// zero is always +0.0, also for "-", "-." or "-0".
double ReadAmount(std::string_view text);

// Values strictly between -ZeroSnap and +ZeroSnap become exactly 0.0.
// Inline: every pass over the records calls it once per record.
inline double SnapToZero(double value) {
  return (value > -ZeroSnap && value < ZeroSnap) ? 0.0 : value;
}

// The three typed-amount rules: the entry text (already cut to the field's length) gives the
// value, or nothing when it must be refused with that place's message.
bool ReadRegisterAmount(std::string_view text, double& value);
bool ReadStartingBalance(std::string_view text, double& value);
bool ReadStatementBalance(std::string_view text, double& value);

}  // namespace tallyfold::money
