// The streaming formatters must give the core's texts exactly: compared with money's and the
// date converter's own formatting over rounding edges and random doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cli/row_text.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

// The string ends where the return value of the writer says, so no terminator is needed in the
// buffer. MaxAmountChars has to cover the largest double, which the tests below pass through all
// three wrappers.
std::string Amount(double value) {
  char text[MaxAmountChars];
  return std::string(text, WriteAmount(value, text));
}
std::string DisplayAmount(double value) {
  char text[MaxAmountChars];
  return std::string(text, WriteDisplayAmount(value, text));
}
std::string DisplayBalance(double value) {
  char text[MaxAmountChars];
  return std::string(text, WriteDisplayBalance(value, text));
}

// The lengths are checked against the reference as well, because they are obtained without writing
// the text and could drift from it. A failed ASSERT leaves this helper only; the loops of the
// callers go on. Hexfloat shows the exact value, which a decimal print could round away.
void ExpectSameTexts(double value) {
  ASSERT_EQ(Amount(value), money::FormatAmount(value)) << std::hexfloat << value;
  ASSERT_EQ(DisplayAmount(value), money::DisplayAmount(value)) << std::hexfloat << value;
  ASSERT_EQ(DisplayBalance(value), money::DisplayBalance(value)) << std::hexfloat << value;
  ASSERT_EQ(DisplayAmountLength(value), money::DisplayAmount(value).size()) << value;
  ASSERT_EQ(DisplayBalanceLength(value), money::DisplayBalance(value).size()) << value;
}

TEST(RowTextTest, AmountsOnRoundingEdgesAndBeyondTheLimits) {
  EXPECT_EQ(Amount(0.125), "0.12");  // an exact tie goes to the even hundredth
  EXPECT_EQ(Amount(0.375), "0.38");
  EXPECT_EQ(Amount(2.675), "2.67");  // stored just below the half
  EXPECT_EQ(Amount(-0.001), "-0.00");
  EXPECT_EQ(DisplayBalance(12345678.0), "*,***,***.**");
  EXPECT_EQ(DisplayAmount(-0.0), "");
  // From 2^52 on a double has no fraction left. A hundredfold 2^57 still fits in 64 unsigned bits,
  // a hundredfold 2^58 does not, so integer arithmetic in cents would change its behaviour between
  // the two.
  const double edges[] = {0.0, -0.0, 0.005, 0.015, 0.125, 0.375, 1.005, 9.995, 99.995,
                          9999.995, 999999.995, 9999999.99, 9999999.995, -9999999.99,
                          -9999999.995, 10000000.0, 1e-300, 5e-324, -5e-324, 0x1p52, 0x1p53,
                          0x1p57, 0x1p58, 1e17, 1.5e17, 1e20, 1e300,
                          std::numeric_limits<double>::max(),
                          -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double edge : edges) {
    for (const double value : {edge, -edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e308)}) {
      ExpectSameTexts(value);
    }
  }
  // Every half-cent from 0 to 100,000 and its neighbours.
  for (std::int64_t halves = 0; halves < 20000000; halves += 41) {
    // The step of 41 is odd, so half-cents and whole cents alternate: 41 gives 0.205, 82 gives
    // 0.41. The neighbour just below checks that a near half is not taken for a tie.
    const double value = static_cast<double>(halves) / 200.0;
    ExpectSameTexts(value);
    ExpectSameTexts(std::nextafter(value, 0.0));
  }
}

// The fixed seed makes a failing value come up again on the next run. Raw bits used as a double
// spread over all exponents and also yield infinities and NaNs.
TEST(RowTextTest, RandomDoublesOfEveryMagnitude) {
  std::mt19937_64 engine(20131215);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = engine();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    ExpectSameTexts(value);
    // Amounts a household writes: cents up to ten million, as the register reads them.
    ExpectSameTexts(static_cast<double>(static_cast<std::int64_t>(bits % 2000000000) - 1000000000) /
                    100.0);
  }
}

TEST(RowTextTest, DatesInEachFormatAndDamagedKeys) {
  for (std::int32_t format = 0; format < 5; ++format) {
    for (const char* key : {"20131215", "", "2013", "2", "201312159", "19991231"}) {
      // Exactly the eight characters of a date such as 12/15/13: the writer must not add a
      // terminator, nor write more for the nine-character key.
      char text[8];
      EXPECT_EQ(std::string(text, WriteDateKey(format, key, text)),
                DateConverter::FormatDateKeyIn(format, key))
          << format << " " << key;
    }
  }
}

// Room gives the place to write and Advance tells where the writing ended. Direct lines are mixed
// with appended runs of 70,000 bytes to show that both ways keep one common order.
TEST(RowTextTest, OutputBlocksHandOnEveryByteInOrder) {
  std::string written;
  int blocks = 0;
  OutputBlocks output([&](const char* data, std::size_t size) {
    written.append(data, size);
    ++blocks;
    return true;
  });
  std::string expected;
  for (int i = 0; i < 200000; ++i) {
    const std::string line = std::to_string(i) + "\n";
    char* room = output.Room();
    std::memcpy(room, line.data(), line.size());
    output.Advance(room + line.size());
    expected += line;
    if (i % 1000 == 0) {
      output.Append(std::string(70000, 'x'));
      expected += std::string(70000, 'x');
    }
  }
  // Finish has to come before the comparison, since bytes may still be waiting in the last block.
  EXPECT_TRUE(output.Finish());
  // Compared inside EXPECT_TRUE so that a failure does not print some 15 million bytes.
  EXPECT_TRUE(written == expected);
  EXPECT_GT(blocks, 1);

  // A sink that refuses its data must show in the result of Finish; Append is not asked for one
  // here.
  OutputBlocks refused([](const char*, std::size_t) { return false; });
  refused.Append(std::string(OutputBlocks::BlockSize * 2, 'y'));
  EXPECT_FALSE(refused.Finish());
}

}  // namespace
}  // namespace tallyfold::cli
