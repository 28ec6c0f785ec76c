// Balance Checkbook's arithmetic and messages: the statement balance against the opening
// balance, which is the total of the reconciled transactions.
#pragma once

#include <string>

namespace tallyfold {

inline constexpr const char* BalanceCheckbookCaption = "Balance Checkbook";
inline constexpr const char* BalanceQuestion =
    "Have you typed the letter \"R\" beside each transaction that is listed on your bank "
    "statement?";
inline constexpr const char* BalanceHelpHint =
    "Select HELP for details on balancing your checking account.";
inline constexpr const char* BalancedMessage = "Your account balanced.";
inline constexpr const char* DifferenceTooLargeMessage =
    "Your account did not balance. The difference is too large to display correctly.";
inline constexpr const char* DifferencePrefix = "Your account did not balance.\nThe difference is $  ";

enum class BalanceOutcome { Balanced, DifferenceTooLarge, Difference };

struct BalanceResult {
  BalanceOutcome outcome = BalanceOutcome::Balanced;
  double statementDifference = 0.0;  // statement minus opening balance, snapped to zero
  std::string message;
};

BalanceResult CompareWithStatement(double statementBalance, double openingBalance);

}  // namespace tallyfold
