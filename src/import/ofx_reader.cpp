// OFX statements, version 1 (an SGML body whose leaf elements have no end tags, after a
// "OFXHEADER:100" block of header lines) and version 2 (XML). Only what a register needs is
// read: the statements (STMTRS for bank accounts, CCSTMTRS for credit cards), the account
// each is for, and their transactions (STMTTRN). The reader keeps no stack of open elements,
// so no nesting, however deep, costs more than one pass over the bytes.
#include <algorithm>
#include <cctype>
#include <string>

#include "import/bank_values.h"
#include "import/statement_reader.h"
#include "import/text_encoding.h"

namespace tallyfold::bank {
namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from = 0) {
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    if (Upper(text[i]) == Upper(what[0]) && EqualsNoCase(text.substr(i, what.size()), what)) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The encoding the header names: OFX 1 "ENCODING:UTF-8" or "CHARSET:1252", OFX 2
// encoding="UTF-8" in the XML declaration. NONE, USASCII and unknown names leave the guess.
TextEncoding HeaderEncoding(std::string_view header, std::string_view body, bool hadBom) {
  if (hadBom) return TextEncoding::Utf8;
  const auto valueAfter = [&header](std::string_view key) -> std::string {
    const std::size_t at = FindNoCase(header, key);
    if (at == std::string_view::npos) return {};
    std::size_t i = at + key.size();
    while (i < header.size() && (header[i] == ' ' || header[i] == '"' || header[i] == '\'')) ++i;
    std::string value;
    while (i < header.size() && value.size() < 16 &&
           (std::isalnum(static_cast<unsigned char>(header[i])) || header[i] == '-')) {
      value += Upper(header[i++]);
    }
    return value;
  };
  for (const char* key : {"ENCODING:", "ENCODING=", "CHARSET:"}) {
    const std::string value = valueAfter(key);
    if (value == "UTF-8" || value == "UTF8") return TextEncoding::Utf8;
    if (value == "1252" || value == "WINDOWS-1252" || value == "ISO-8859-1" ||
        value == "8859-1" || value == "LATIN1") {
      // Banks write UTF-8 under a header they never change: a body whose bytes beyond ASCII
      // are all valid UTF-8 sequences is no Windows-1252 text anyone would write.
      const bool beyondAscii = std::any_of(body.begin(), body.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80;
      });
      if (beyondAscii && IsValidUtf8(body)) return TextEncoding::Utf8;
      return TextEncoding::Windows1252;
    }
  }
  return GuessEncoding(body);
}

// An element's name without its namespace prefix ("ofx:STMTTRN" is STMTTRN).
std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Where the OFX root element starts: "<OFX>", "<OFX xmlns=...>", "<ofx:OFX ...>".
std::size_t FindRootElement(std::string_view bytes) {
  for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
    std::size_t end = at + 1;
    while (end < bytes.size() && end - at < 64 &&
           (std::isalnum(static_cast<unsigned char>(bytes[end])) || bytes[end] == ':' ||
            bytes[end] == '_' || bytes[end] == '-' || bytes[end] == '.')) {
      ++end;
    }
    if (end == bytes.size()) break;
    const char after = bytes[end];
    if ((after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n') &&
        EqualsNoCase(LocalName(bytes.substr(at + 1, end - at - 1)), "OFX")) {
      return at;
    }
  }
  return std::string_view::npos;
}

// A CHECKNUM of digits padded with zeros is the check of that number: "0000001051" is 1051.
std::string WithoutLeadingZeros(std::string number) {
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) {
        return c >= '0' && c <= '9';
      })) {
    return number;
  }
  const std::size_t first = number.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : number.substr(first);
}

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references, into Unicode; the caller's
// encoding turns the rest into ANSI.
std::string DecodeText(std::string_view raw, TextEncoding encoding) {
  std::string ansi;
  std::size_t start = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') continue;
    const std::size_t end = raw.find(';', i);
    if (end == std::string_view::npos || end - i > 10) continue;
    const std::string_view name = raw.substr(i + 1, end - i - 1);
    std::uint32_t codePoint = 0;
    bool known = true;
    if (name == "amp") codePoint = '&';
    else if (name == "lt") codePoint = '<';
    else if (name == "gt") codePoint = '>';
    else if (name == "quot") codePoint = '"';
    else if (name == "apos") codePoint = '\'';
    else if (name == "nbsp") codePoint = 0xA0;
    else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      known = !digits.empty();
      for (const char c : digits) {
        const int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c))
                              ? (Upper(c) - 'A' + 10)
                              : -1;
        if (value < 0 || codePoint > 0x10FFFF) {
          known = false;
          break;
        }
        codePoint = codePoint * (hex ? 16u : 10u) + static_cast<std::uint32_t>(value);
      }
    } else {
      known = false;
    }
    if (!known) continue;
    ansi += ToAnsi(raw.substr(start, i - start), encoding);
    ansi += CodePointToAnsi(codePoint);
    start = end + 1;
    i = end;
  }
  ansi += ToAnsi(raw.substr(start), encoding);
  return ansi;
}

std::string AccountKind(std::string_view type) {
  const std::string upper = [&type] {
    std::string u;
    for (const char c : type) u += Upper(c);
    return u;
  }();
  if (upper == "CHECKING") return "Checking";
  if (upper == "SAVINGS") return "Savings";
  if (upper == "MONEYMRKT") return "Money market";
  if (upper == "CREDITLINE") return "Credit line";
  if (upper == "CD") return "CD";
  return std::string(type);
}

// Cuts a field the file makes absurdly long: nothing shown keeps more than a few dozen
// characters, and the memo is compared with the name only up to this length.
constexpr std::size_t MaxFieldBytes = 1024;

}  // namespace

bool LooksLikeOfx(std::string_view bytes) {
  StripUtf8Bom(bytes);
  bytes = Trim(bytes.substr(0, 4096));
  if (bytes.starts_with("OFXHEADER") || FindNoCase(bytes.substr(0, 5), "<?xml") == 0 ||
      FindNoCase(bytes.substr(0, 5), "<?OFX") == 0 || FindNoCase(bytes.substr(0, 5), "<OFX>") == 0) {
    return true;
  }
  return FindRootElement(bytes.substr(0, 256)) == 0;
}

ReadResult ReadOfx(std::string_view bytes) {
  ReadResult result;
  result.statement.format = StatementFormat::Ofx;
  const bool hadBom = StripUtf8Bom(bytes);
  if (!LooksLikeOfx(bytes)) return result;
  const std::size_t bodyStart = FindRootElement(bytes);
  if (bodyStart == std::string_view::npos) return result;
  const std::string_view body = bytes.substr(bodyStart);
  const TextEncoding encoding = HeaderEncoding(bytes.substr(0, bodyStart), body, hadBom);

  std::vector<StatementAccount>& accounts = result.statement.accounts;
  StatementAccount* account = nullptr;
  BankTransaction transaction;
  bool inTransaction = false;
  bool inAccountFrom = false;
  bool ended = false;
  std::size_t count = 0;
  std::string payee;
  int line = 1;
  for (std::size_t i = 0; i < bodyStart; ++i) line += bytes[i] == '\n' ? 1 : 0;

  const auto finishTransaction = [&] {
    if (!inTransaction) return;
    if (transaction.name.empty()) transaction.name = payee;
    if (account == nullptr) account = &accounts.emplace_back();
    if (++count <= MaxStatementTransactions) account->transactions.push_back(std::move(transaction));
    transaction = BankTransaction{};
    payee.clear();
    inTransaction = false;
  };

  std::size_t i = 0;
  while (i < body.size()) {
    const std::size_t open = body.find('<', i);
    if (open == std::string_view::npos) break;
    for (std::size_t k = i; k < open; ++k) line += body[k] == '\n' ? 1 : 0;
    if (body.compare(open, 9, "<![CDATA[") == 0) {
      // Text outside a leaf (a leaf's own CDATA is read with its value below).
      const std::size_t close = body.find("]]>", open + 9);
      if (close == std::string_view::npos) return ReadResult{};
      for (std::size_t k = open; k < close; ++k) line += body[k] == '\n' ? 1 : 0;
      i = close + 3;
      continue;
    }
    if (body.compare(open, 4, "<!--") == 0) {
      const std::size_t close = body.find("-->", open + 4);
      if (close == std::string_view::npos) return ReadResult{};
      for (std::size_t k = open; k < close; ++k) line += body[k] == '\n' ? 1 : 0;
      i = close + 3;
      continue;
    }
    const std::size_t close = body.find('>', open + 1);
    if (close == std::string_view::npos) return ReadResult{};  // an unterminated tag
    for (std::size_t k = open; k < close; ++k) line += body[k] == '\n' ? 1 : 0;
    std::string_view tag = Trim(body.substr(open + 1, close - open - 1));
    i = close + 1;
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    const bool endTag = tag[0] == '/';
    if (endTag) tag = Trim(tag.substr(1));
    if (!tag.empty() && tag.back() == '/') continue;  // an empty XML element
    const std::size_t blank = tag.find_first_of(" \t\r\n");
    if (blank != std::string_view::npos) tag = tag.substr(0, blank);
    tag = LocalName(tag);

    if (endTag) {
      if (EqualsNoCase(tag, "STMTTRN")) finishTransaction();
      else if (EqualsNoCase(tag, "BANKACCTFROM") || EqualsNoCase(tag, "CCACCTFROM")) inAccountFrom = false;
      else if (EqualsNoCase(tag, "BANKTRANLIST") || EqualsNoCase(tag, "STMTRS") ||
               EqualsNoCase(tag, "CCSTMTRS")) finishTransaction();
      else if (EqualsNoCase(tag, "OFX")) {
        finishTransaction();
        ended = true;
        break;
      }
      continue;
    }

    // The text up to the next tag: a leaf's value, or blanks after an aggregate's start. A
    // value in <![CDATA[...]]> is taken as it stands: no entities, '<' and '&' literal.
    std::size_t next = body.find('<', i);
    if (next == std::string_view::npos) next = body.size();
    std::string_view value = Trim(body.substr(i, next - i));
    bool literal = false;
    if (value.empty() && body.compare(next, 9, "<![CDATA[") == 0) {
      const std::size_t cdataEnd = body.find("]]>", next + 9);
      if (cdataEnd == std::string_view::npos) return ReadResult{};
      for (std::size_t k = i; k < cdataEnd; ++k) line += body[k] == '\n' ? 1 : 0;
      value = Trim(body.substr(next + 9, cdataEnd - next - 9));
      i = cdataEnd + 3;
      literal = true;
      if (value.empty()) continue;  // an empty leaf
    }
    if (value.empty()) {
      if (EqualsNoCase(tag, "STMTRS") || EqualsNoCase(tag, "CCSTMTRS")) {
        finishTransaction();
        // A file of thousands of statements is no download; past that they share the last.
        if (accounts.size() < MaxStatementAccounts) {
          account = &accounts.emplace_back();
          if (EqualsNoCase(tag, "CCSTMTRS")) account->kind = "Credit card";
        }
      } else if (EqualsNoCase(tag, "BANKACCTFROM") || EqualsNoCase(tag, "CCACCTFROM")) {
        inAccountFrom = true;
      } else if (EqualsNoCase(tag, "STMTTRN")) {
        finishTransaction();
        inTransaction = true;
        transaction.line = line;
        transaction.dateProblem = ValueProblem::Missing;
        transaction.amountProblem = ValueProblem::Missing;
      }
      continue;
    }

    const std::string_view raw = value.substr(0, MaxFieldBytes);
    const auto decode = [&](std::string_view text) {
      return literal ? ToAnsi(text, encoding) : DecodeText(text, encoding);
    };
    if (inTransaction) {
      if (EqualsNoCase(tag, "DTPOSTED")) {
        // YYYYMMDD, perhaps followed by a time, a fraction and a [zone]: the date is the
        // bank's calendar day as written.
        transaction.dateProblem = ValueProblem::Unreadable;
        if (raw.size() >= 8 && std::all_of(raw.begin(), raw.begin() + 8, [](char c) {
              return c >= '0' && c <= '9';
            })) {
          const auto number = [&raw](std::size_t at, std::size_t n) {
            int v = 0;
            for (std::size_t k = at; k < at + n; ++k) v = v * 10 + (raw[k] - '0');
            return v;
          };
          transaction.year = number(0, 4);
          transaction.month = number(4, 2);
          transaction.day = number(6, 2);
          if (IsCalendarDate(transaction.year, transaction.month, transaction.day)) {
            transaction.dateProblem = ValueProblem::None;
          }
        }
      } else if (EqualsNoCase(tag, "TRNAMT")) {
        const auto amount = ParseBankAmount(decode(raw), DecimalMark::Either);
        transaction.amountProblem = amount ? ValueProblem::None : ValueProblem::Unreadable;
        if (amount) {
          // Banks write four decimals ("+00000000000115.8331"): the register's cent is the
          // nearest one, half away from zero, and the preview says it was rounded.
          transaction.cents = amount->roundedCents;
          transaction.roundedFrom = amount->exactText;
        }
      } else if (EqualsNoCase(tag, "CHECKNUM")) {
        transaction.checkNumber = WithoutLeadingZeros(decode(raw));
      } else if (EqualsNoCase(tag, "FITID")) {
        transaction.bankId = decode(raw);
      } else if (EqualsNoCase(tag, "NAME")) {
        transaction.name = decode(raw);
      } else if (EqualsNoCase(tag, "PAYEE")) {
        payee = decode(raw);
      } else if (EqualsNoCase(tag, "MEMO")) {
        transaction.memo = decode(raw);
      }
    } else if (inAccountFrom && account != nullptr) {
      if (EqualsNoCase(tag, "ACCTID")) account->number = decode(raw);
      else if (EqualsNoCase(tag, "ACCTTYPE")) account->kind = AccountKind(decode(raw));
    }
    // XML's end tag of a leaf follows its value and is skipped as an unknown end tag.
  }
  // A file that stops before its end is damaged: what it would have held is unknown.
  if (!ended) return ReadResult{};
  if (count > MaxStatementTransactions) {
    result = ReadResult{};
    result.outcome = ReadOutcome::TooLarge;
    return result;
  }
  result.outcome = ReadOutcome::Read;
  return result;
}

}  // namespace tallyfold::bank
