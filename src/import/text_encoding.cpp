/*
 * Turns the bytes of a bank file into Windows-1252 text by way of Unicode code points. UTF-16
 * input is first rewritten as UTF-8 behind a byte-order mark; for other input, the guess rests on
 * whether the bytes decode as UTF-8. DecodeUtf8 alone decides what valid UTF-8 is, so the check,
 * the guess and the conversion agree. Cp1252High serves both ways: to find the byte for a code
 * point and to tell which bytes the code page leaves undefined. The functions keep no state
 * between calls.
 */
#include "import/text_encoding.h"

#include <array>
#include <string>
#include <utility>

namespace tallyfold::bank {
namespace {

// Windows-1252 bytes 0x80-0x9F and the characters they stand for (0 where the code page
// defines none).
constexpr std::array<std::uint16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Reads one UTF-8 sequence at text[i]; returns its length, 0 when it is not valid (overlong
// forms, surrogates and values beyond U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& codePoint) {
  // Where char is signed, a byte such as 0xE2 would be negative without the cast, pass as less
  // than 0x80 and be taken for ASCII.
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char first = byte(i);
  if (first < 0x80) {
    codePoint = first;
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t minimum = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, value = first & 0x1Fu, minimum = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, value = first & 0x0Fu, minimum = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, value = first & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to text[i + length - 1]; a sequence cut off by the
  // end of the text is invalid.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
    value = (value << 6) | (next & 0x3Fu);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte
  // sequence must reach.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

}  // namespace

bool StripUtf8Bom(std::string_view& bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    return true;
  }
  return false;
}

// Empty text is valid, so GuessEncoding answers Utf8 for it.
bool IsValidUtf8(std::string_view bytes) {
  std::uint32_t codePoint = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = DecodeUtf8(bytes, i, codePoint);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

namespace {

void AppendUtf8(std::uint32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

bool Utf16ToUtf8(std::string_view bytes, std::string& utf8) {
  bool littleEndian = false;
  if (bytes.starts_with("\xFF\xFE")) {
    littleEndian = true;
  } else if (!bytes.starts_with("\xFE\xFF")) {
    return false;
  }
  const auto unit = [&bytes, littleEndian](std::size_t at) -> std::uint32_t {
    const auto low = static_cast<unsigned char>(bytes[at + (littleEndian ? 0 : 1)]);
    const auto high = static_cast<unsigned char>(bytes[at + (littleEndian ? 1 : 0)]);
    return static_cast<std::uint32_t>(high) << 8 | low;
  };
  std::string out = "\xEF\xBB\xBF";
  // A two-byte unit grows to at most three bytes and a four-byte surrogate pair stays at four, so
  // half as much again plus the mark is enough.
  out.reserve(bytes.size() * 3 / 2 + 3);
  for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
    std::uint32_t codePoint = unit(at);
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && at + 3 < bytes.size() &&
        unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
      // Ten bits come from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step below skips the second half.
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      codePoint = 0xFFFD;
    }
    AppendUtf8(codePoint, out);
  }
  utf8 = std::move(out);
  return true;
}

TextEncoding GuessEncoding(std::string_view bytes) {
  return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

char CodePointToAnsi(std::uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(static_cast<unsigned char>(codePoint));
  }
  // The position in the table gives the byte: 0x20AC stands at 0 and becomes 0x80. Code points
  // 0x80-0x9F themselves are not in the table and end as '?'.
  for (std::size_t k = 0; k < Cp1252High.size(); ++k) {
    if (Cp1252High[k] != 0 && Cp1252High[k] == codePoint) {
      return static_cast<char>(static_cast<unsigned char>(0x80 + k));
    }
  }
  return '?';
}

std::string ToAnsi(std::string_view text, TextEncoding encoding) {
  std::string ansi;
  ansi.reserve(text.size());
  if (encoding == TextEncoding::Windows1252) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      const bool undefined = byte >= 0x80 && byte <= 0x9F && Cp1252High[byte - 0x80] == 0;
      ansi += undefined ? '?' : c;
    }
    return ansi;
  }
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, i, codePoint);
    // Moves on by one byte, not by the length the first byte promised, so that valid text right
    // after a broken sequence is kept. E2 82 at the end of the text gives two '?'.
    if (length == 0) {
      ansi += '?';
      ++i;
      continue;
    }
    ansi += CodePointToAnsi(codePoint);
    i += length;
  }
  return ansi;
}

}  // namespace tallyfold::bank
