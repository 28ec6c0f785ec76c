#include "cli/row_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "values/money.h"

namespace tallyfold::cli {
namespace {

// Writes the digits of value; returns the end.
char* WriteDigits(std::uint64_t value, char* out) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count != 0) *out++ = digits[--count];
  return out;
}

// The value in hundredths, rounded as a correctly rounded "%1.2f" rounds (to nearest, ties
// to even), from the double's exact binary value; false when it is too large for 64 bits or
// not a number.
bool ExactHundredths(double value, std::uint64_t& hundredths) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const auto exponentBits = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponentBits == 0x7ff) return false;
  // value = mantissa * 2^exponent
  const std::uint64_t mantissa =
      exponentBits == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = (exponentBits == 0 ? 1 : exponentBits) - 1075;
  if (mantissa == 0) {
    hundredths = 0;
    return true;
  }
  if (exponent >= 0) {
    // mantissa < 2^53, times 100 < 2^60: room for four more doublings.
    if (exponent > 4) return false;
    hundredths = (mantissa * 100) << exponent;
    return true;
  }
  const std::uint64_t scaled = mantissa * 100;  // < 2^60
  const int shift = -exponent;
  if (shift >= 64) {
    hundredths = 0;  // below 2^60 / 2^64 of a hundredth: rounds to 0
    return true;
  }
  std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  hundredths = quotient;
  return true;
}

}  // namespace

std::size_t WriteAmount(double value, char* out) {
  std::uint64_t hundredths = 0;
  if (!ExactHundredths(value, hundredths)) {
    const std::string text = money::FormatAmount(value);
    const std::size_t length = std::min(text.size(), MaxAmountChars - 2);
    std::memcpy(out, text.data(), length);
    return length;
  }
  char* end = out;
  if (std::signbit(value)) *end++ = '-';
  end = WriteDigits(hundredths / 100, end);
  const auto cents = static_cast<unsigned>(hundredths % 100);
  *end++ = '.';
  *end++ = static_cast<char>('0' + cents / 10);
  *end++ = static_cast<char>('0' + cents % 10);
  return static_cast<std::size_t>(end - out);
}

std::size_t AddSeparators(char* text, std::size_t length) {
  const bool negative = length != 0 && text[0] == '-';
  auto insertAt = [&](std::size_t position) {
    std::memmove(text + position + 1, text + position, length - position);
    text[position] = ',';
    ++length;
  };
  if ((!negative && length > 6) || (negative && length > 7)) insertAt(length - 6);
  if ((!negative && length > 10) || (negative && length > 11)) insertAt(length - 10);
  return length;
}

std::size_t WriteDisplayAmount(double value, char* out) {
  if (value == 0.0) return 0;
  return AddSeparators(out, WriteAmount(value, out));
}

std::size_t WriteDisplayBalance(double value, char* out) {
  std::size_t length = 0;
  if (value > money::MaxDisplayBalance) {
    std::memcpy(out, "*******.**", length = 10);
  } else if (value < -money::MaxDisplayBalance) {
    std::memcpy(out, "-*******.**", length = 11);
  } else {
    length = WriteAmount(value, out);
  }
  return AddSeparators(out, length);
}

std::size_t WriteDateKey(std::int32_t format, std::string_view key, char* out) {
  if (key.empty()) return 0;
  // A key read from a damaged file may be short; its missing digits show as blanks.
  auto piece = [&key](std::size_t at, char* to) {
    to[0] = at < key.size() ? key[at] : ' ';
    to[1] = at + 1 < key.size() ? key[at + 1] : ' ';
  };
  std::size_t first = 4, second = 6, third = 2;  // MM/DD/YY
  switch (format) {
    case 1: first = 6, second = 4, third = 2; break;  // DD/MM/YY
    case 2: first = 2, second = 4, third = 6; break;  // YY/MM/DD
    case 3: first = 2, second = 6, third = 4; break;  // YY/DD/MM
    default: break;
  }
  piece(first, out);
  out[2] = '/';
  piece(second, out + 3);
  out[5] = '/';
  piece(third, out + 6);
  return 8;
}

OutputBlocks::OutputBlocks(Sink sink) : m_sink(std::move(sink)), m_buffer(BlockSize) {}

void OutputBlocks::Append(std::string_view text) {
  while (!text.empty()) {
    if (m_used == BlockSize) Flush();
    const std::size_t take = std::min(text.size(), BlockSize - m_used);
    std::memcpy(m_buffer.data() + m_used, text.data(), take);
    m_used += take;
    text.remove_prefix(take);
  }
}

void OutputBlocks::Flush() {
  if (m_used != 0 && !m_failed && !m_sink(m_buffer.data(), m_used)) m_failed = true;
  m_used = 0;
}

bool OutputBlocks::Finish() {
  Flush();
  return !m_failed;
}

}  // namespace tallyfold::cli
