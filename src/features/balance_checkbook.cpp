/*
 * Subtracts the opening balance from the statement balance and turns the difference into an
 * outcome with a message ready to show.
 */
#include "features/balance_checkbook.h"

#include "values/money.h"

namespace tallyfold {

BalanceResult CompareWithStatement(double statementBalance, double openingBalance) {
  BalanceResult result;
  result.statementDifference = money::SnapToZero(statementBalance - openingBalance);
  const double d = result.statementDifference;
  if (d == 0.0) {
    result.outcome = BalanceOutcome::Balanced;
    result.message = BalancedMessage;
  } else if (d > money::MaxDisplayBalance || d < -money::MaxDisplayBalance) {
    result.outcome = BalanceOutcome::DifferenceTooLarge;
    result.message = DifferenceTooLargeMessage;
  } else {
    result.outcome = BalanceOutcome::Difference;
    // A statement of 1,500.00 against 265.50 gives 1234.50, shown as 1,234.50; a statement below
    // the opening balance gives a negative amount.
    std::string amount = money::FormatAmount(d);
    result.message = DifferencePrefix + money::AddThousandsSeparators(amount) + ".";
  }
  return result;
}

}  // namespace tallyfold
