#include "cli/row_text.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <string>

#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of value straight into place, two at a time from the last; returns the
// end.
template <class Unsigned>
[[gnu::always_inline]] inline std::size_t DigitCount(Unsigned value) {
  static constexpr std::uint64_t Powers[] = {1ULL,
                                             10ULL,
                                             100ULL,
                                             1000ULL,
                                             10000ULL,
                                             100000ULL,
                                             1000000ULL,
                                             10000000ULL,
                                             100000000ULL,
                                             1000000000ULL,
                                             10000000000ULL,
                                             100000000000ULL,
                                             1000000000000ULL,
                                             10000000000000ULL,
                                             100000000000000ULL,
                                             1000000000000000ULL,
                                             10000000000000000ULL,
                                             100000000000000000ULL,
                                             1000000000000000000ULL,
                                             10000000000000000000ULL};
  // log10 from the bit width (1233 / 4096 is just above log10(2)), then one comparison.
  const auto estimate = static_cast<std::size_t>(std::bit_width(value | 1u)) * 1233 >> 12;
  return estimate + 1 - ((value | 1u) < Powers[estimate] ? 1 : 0);
}

template <class Unsigned>
[[gnu::always_inline]] inline char* WriteDigits(Unsigned value, char* out) {
  char* const end = out + DigitCount(value);
  char* next = end;
  while (value >= 100) {
    const auto pair = static_cast<unsigned>(value % 100);
    value /= 100;
    next -= 2;
    std::memcpy(next, DigitPairs + 2 * pair, 2);
  }
  if (value >= 10) {
    std::memcpy(next - 2, DigitPairs + 2 * value, 2);
  } else {
    next[-1] = static_cast<char>('0' + value);
  }
  return end;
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

// The hundredths of a value below a billion, when they are plain: 100 * value (rounded once,
// within 2^-17 of the exact product) is nearer than 0.4999 to a whole number, so that number is
// also the exact product's nearest, as the exact rounding would give. False near a half.
bool QuickHundredths(double magnitude, std::uint64_t& hundredths) {
  if (!(magnitude < 1e9)) return false;
  const double scaled = magnitude * 100.0;
  const auto nearest = static_cast<std::uint64_t>(scaled + 0.5);
  const double distance = scaled - static_cast<double>(nearest);
  if (distance > 0.4999 || distance < -0.4999) return false;
  hundredths = nearest;
  return true;
}

std::size_t WriteAmount(double value, char* out) {
  std::uint64_t hundredths = 0;
  if (!QuickHundredths(std::fabs(value), hundredths) && !ExactHundredths(value, hundredths)) {
    const std::string text = money::FormatAmount(value);
    const std::size_t length = std::min(text.size(), MaxAmountChars - 2);
    std::memcpy(out, text.data(), length);
    return length;
  }
  char* end = out;
  if (std::signbit(value)) *end++ = '-';
  if (hundredths < (std::uint64_t{1} << 32)) {
    const auto small = static_cast<std::uint32_t>(hundredths);
    end = WriteDigits(small / 100, end);
    *end++ = '.';
    std::memcpy(end, DigitPairs + 2 * (small % 100), 2);
  } else {
    end = WriteDigits(hundredths / 100, end);
    *end++ = '.';
    std::memcpy(end, DigitPairs + 2 * (hundredths % 100), 2);
  }
  end += 2;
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

namespace {

// Three digits, zeros included.
char* WriteThree(unsigned value, char* out) {
  out[0] = static_cast<char>('0' + value / 100);
  std::memcpy(out + 1, DigitPairs + 2 * (value % 100), 2);
  return out + 3;
}

// FormatAmount with AddSeparators applied, written in one go. The separators' rule is
// positional: a comma before the last three whole digits when there are more than three, and
// one before the three in front of them when there are more than six; never more.
std::size_t WriteGrouped(double value, char* out) {
  std::uint64_t hundredths = 0;
  if (!QuickHundredths(std::fabs(value), hundredths) && !ExactHundredths(value, hundredths)) {
    return AddSeparators(out, WriteAmount(value, out));
  }
  char* end = out;
  if (std::signbit(value)) *end++ = '-';
  const std::uint64_t whole = hundredths / 100;
  if (whole < 1000) {
    end = WriteDigits(static_cast<unsigned>(whole), end);
  } else if (whole < 1000000) {
    end = WriteDigits(static_cast<unsigned>(whole / 1000), end);
    *end++ = ',';
    end = WriteThree(static_cast<unsigned>(whole % 1000), end);
  } else {
    end = WriteDigits(whole / 1000000, end);
    *end++ = ',';
    end = WriteThree(static_cast<unsigned>(whole / 1000 % 1000), end);
    *end++ = ',';
    end = WriteThree(static_cast<unsigned>(whole % 1000), end);
  }
  *end++ = '.';
  std::memcpy(end, DigitPairs + 2 * (hundredths % 100), 2);
  return static_cast<std::size_t>(end + 2 - out);
}

// The length of WriteGrouped's text, without writing it.
std::size_t GroupedLength(double value) {
  std::uint64_t hundredths = 0;
  if (!QuickHundredths(std::fabs(value), hundredths)) {
    char text[MaxAmountChars];
    return WriteGrouped(value, text);
  }
  const std::size_t digits = DigitCount(hundredths / 100);
  return (std::signbit(value) ? 1 : 0) + digits + (digits > 3 ? 1 : 0) + (digits > 6 ? 1 : 0) + 3;
}

}  // namespace

std::size_t DisplayAmountLength(double value) { return value == 0.0 ? 0 : GroupedLength(value); }

std::size_t DisplayBalanceLength(double value) {
  if (value > money::MaxDisplayBalance) return 12;
  if (value < -money::MaxDisplayBalance) return 13;
  return GroupedLength(value);
}

std::size_t WriteDisplayAmount(double value, char* out) {
  if (value == 0.0) return 0;
  return WriteGrouped(value, out);
}

std::size_t WriteDisplayBalance(double value, char* out) {
  if (value > money::MaxDisplayBalance) {
    std::memcpy(out, "*,***,***.**", 12);
    return 12;
  }
  if (value < -money::MaxDisplayBalance) {
    std::memcpy(out, "-*,***,***.**", 13);
    return 13;
  }
  return WriteGrouped(value, out);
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

namespace {

constexpr std::uint64_t EveryByte(unsigned char value) {
  return 0x0101010101010101ULL * value;
}

// The bytes of the word below 0x20 or equal to DEL (0x7f), each as its high bit. The lowest
// marked byte is exact (a borrow only marks bytes above a true one).
enum class Controls { Terminal, Export };

// Export looks only for tab, CR and LF (and the terminator), all below 0x20.
template <Controls Rule>
std::uint64_t ControlBytes(std::uint64_t word) {
  const std::uint64_t below = (word - EveryByte(0x20)) & ~word & EveryByte(0x80);
  if constexpr (Rule == Controls::Export) return below;
  const std::uint64_t del = word ^ EveryByte(0x7f);
  const std::uint64_t isDel = (del - EveryByte(0x01)) & ~del & EveryByte(0x80);
  return below | isDel;
}

// A text field of the record: Offset and N as in TransactionRecord.
template <std::size_t Offset, std::size_t N>
struct Field {
  static std::string_view Of(const TransactionRecord& record) {
    return {reinterpret_cast<const char*>(&record) + Offset, N};
  }
};
using MarkText = Field<offsetof(TransactionRecord, mark), sizeof TransactionRecord::mark>;
using NumText = Field<offsetof(TransactionRecord, numText), sizeof TransactionRecord::numText>;
using DescriptionText =
    Field<offsetof(TransactionRecord, description), sizeof TransactionRecord::description>;

// Copies a stored text field (up to its terminator, or all N bytes when a damaged file left
// none) and returns its end. For the terminal every control character and DEL is a blank;
// Export makes only tab, CR and LF blanks. One scan of whole words finds the terminator and
// any control character before it; the words are read from the record, which holds at least
// 8 bytes past the start of every word a field's scan reads.
template <class F, Controls Rule>
char* PutField(const TransactionRecord& record, char* out) {
  const std::string_view field = F::Of(record);
  // Most marks and numbers are empty, and most marks are a plain "R".
  if (field[0] == '\0') return out;
  if constexpr (std::is_same_v<F, MarkText>) {
    if (field[0] == 'R' && field[1] == '\0') {
      *out = 'R';
      return out + 1;
    }
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  const std::size_t offset = static_cast<std::size_t>(field.data() - reinterpret_cast<const char*>(bytes));
  static_assert(sizeof(TransactionRecord) >= 8);
  std::memcpy(out, field.data(), field.size());
  std::size_t length = field.size();
  bool controls = false;
  for (std::size_t i = 0; i < field.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + offset + i, 8);
    std::uint64_t marked = ControlBytes<Rule>(word);
    if (field.size() - i < 8) marked &= (std::uint64_t{1} << (8 * (field.size() - i))) - 1;
    if (marked == 0) continue;
    const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(marked)) / 8;
    if (field[at] == '\0') {
      length = at;
    } else {
      controls = true;
      const void* terminator = std::memchr(field.data(), '\0', field.size());
      if (terminator != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(terminator) - field.data());
    }
    break;
  }
  if (controls) {
    for (std::size_t i = 0; i < length; ++i) {
      const char c = out[i];
      const bool blank = Rule == Controls::Terminal
                             ? static_cast<unsigned char>(c) < 0x20 || c == '\x7f'
                             : c == '\t' || c == '\r' || c == '\n';
      if (blank) out[i] = ' ';
    }
  }
  return out + length;
}

}  // namespace

template <class F>
std::size_t TextLength(const TransactionRecord& record) {
  const std::string_view field = F::Of(record);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  const auto offset = static_cast<std::size_t>(field.data() - reinterpret_cast<const char*>(bytes));
  for (std::size_t i = 0; i < field.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + offset + i, 8);
    std::uint64_t zero = (word - EveryByte(0x01)) & ~word & EveryByte(0x80);
    if (field.size() - i < 8) zero &= (std::uint64_t{1} << (8 * (field.size() - i))) - 1;
    if (zero != 0) return i + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
  }
  return field.size();
}

std::size_t MarkLength(const TransactionRecord& record) { return TextLength<MarkText>(record); }
std::size_t NumLength(const TransactionRecord& record) { return TextLength<NumText>(record); }
std::size_t DescriptionLength(const TransactionRecord& record) {
  return TextLength<DescriptionText>(record);
}

namespace {

// The date key's text: the usual 8 digits and terminator are read as they stand.
std::size_t PutDate(const TransactionRecord& record, std::int32_t format, char* out) {
  std::uint64_t digits = 0;
  std::memcpy(&digits, record.dateKey, 8);
  const bool whole = record.dateKey[8] == '\0' &&
                     ((digits - EveryByte(0x01)) & ~digits & EveryByte(0x80)) == 0;
  if (!whole) return WriteDateKey(format, FieldText(record.dateKey), out);
  // YYYYMMDD: the year's last two digits at 2, the month at 4, the day at 6.
  std::size_t first = 4, second = 6, third = 2;  // MM/DD/YY
  if (format == 1) first = 6, second = 4, third = 2;       // DD/MM/YY
  else if (format == 2) first = 2, second = 4, third = 6;  // YY/MM/DD
  else if (format == 3) first = 2, second = 6, third = 4;  // YY/DD/MM
  std::memcpy(out, record.dateKey + first, 2);
  out[2] = '/';
  std::memcpy(out + 3, record.dateKey + second, 2);
  out[5] = '/';
  std::memcpy(out + 6, record.dateKey + third, 2);
  return 8;
}

constexpr std::size_t Gap = 2;

// Blanks from text's end to the column's end and the gap after it. The blanks may run on
// past that: the next column is written over them.
template <std::size_t Wide = 96>  // the widest text column (90) and its gap fit
char* PadText(char* columnStart, char* textEnd, std::size_t width) {
  char* columnEnd = columnStart + width + Gap;
  if (columnEnd - textEnd <= static_cast<std::ptrdiff_t>(Wide)) {
    std::memset(textEnd, ' ', Wide);
  } else if (columnEnd > textEnd) {
    std::memset(textEnd, ' ', static_cast<std::size_t>(columnEnd - textEnd));
  }
  return columnEnd;
}

// An amount right-aligned in its column.
char* PutRight(const char* text, std::size_t length, std::size_t width, char* out) {
  const std::size_t padding = width > length ? width - length : 0;
  if (padding <= 16) {
    std::memset(out, ' ', 16);
  } else {
    std::memset(out, ' ', padding);
  }
  std::memcpy(out + padding, text, length);
  return out + padding + length;
}

}  // namespace

char* PutTableRow(const TransactionRecord& record, double balance, std::int32_t format,
                  const ColumnWidths& widths, char* out) {
  char* column = out;
  column = PadText<16>(column, PutField<MarkText, Controls::Terminal>(record, column),
                       widths[MarkField]);
  char* dateEnd = column + PutDate(record, format, column);
  column = PadText<16>(column, dateEnd, widths[DateField]);
  column = PadText<16>(column, PutField<NumText, Controls::Terminal>(record, column),
                       widths[NumField]);
  column = PadText(column, PutField<DescriptionText, Controls::Terminal>(record, column),
                   widths[DescriptionField]);
  char amount[MaxAmountChars];
  out = PutRight(amount, WriteDisplayAmount(record.payment, amount), widths[PaymentField], column);
  std::memset(out, ' ', Gap);
  out = PutRight(amount, WriteDisplayAmount(record.deposit, amount), widths[DepositField],
                 out + Gap);
  std::memset(out, ' ', Gap);
  out = PutRight(amount, WriteDisplayBalance(balance, amount), widths[BalanceField], out + Gap);
  *out++ = '\n';
  return out;
}

char* PutTabRow(const TransactionRecord& record, double balance, std::int32_t format,
                char* out) {
  out = PutField<MarkText, Controls::Terminal>(record, out);
  *out++ = '\t';
  out += PutDate(record, format, out);
  *out++ = '\t';
  out = PutField<NumText, Controls::Terminal>(record, out);
  *out++ = '\t';
  out = PutField<DescriptionText, Controls::Terminal>(record, out);
  *out++ = '\t';
  out += WriteDisplayAmount(record.payment, out);
  *out++ = '\t';
  out += WriteDisplayAmount(record.deposit, out);
  *out++ = '\t';
  out += WriteDisplayBalance(balance, out);
  *out++ = '\n';
  return out;
}

char* PutExportLine(const TransactionRecord& record, double balance, char* out) {
  out = PutField<MarkText, Controls::Export>(record, out);
  *out++ = '\t';
  out += PutDate(record, 0, out);
  *out++ = '\t';
  out = PutField<NumText, Controls::Export>(record, out);
  *out++ = '\t';
  out = PutField<DescriptionText, Controls::Export>(record, out);
  *out++ = '\t';
  const double payment = record.payment;
  const double deposit = record.deposit;
  if (payment == 0.0 && deposit != 0.0) {
    *out++ = '\t';
    out += WriteAmount(deposit, out);
  } else if (payment != 0.0 && deposit == 0.0) {
    out += WriteAmount(payment, out);
    *out++ = '\t';
  } else {
    *out++ = '\t';
  }
  *out++ = '\t';
  out += WriteAmount(balance, out);
  *out++ = '\r';
  *out++ = '\n';
  return out;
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

void OutputBlocks::Pass(const char* text, std::size_t size) {
  if (size < BlockSize / 4) {
    Append(std::string_view(text, size));
    return;
  }
  Flush();
  if (!m_failed && !m_sink(text, size)) m_failed = true;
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
