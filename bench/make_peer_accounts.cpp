// tallyfold-make-peer-accounts N OUT: writes one checking account of N transactions twice,
// as the account file OUT.CKB and as the plain-text journal OUT.journal (one transaction per
// record, the same dates, check numbers, descriptions, amounts and reconciled marks), for
// comparing tallyfold-cli with the plain-text accounting tools. One seed, so the same N
// always gives the same two files; the balance stays within a household's range and the dates
// within 1985 to 2025.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "ledger/transaction_record.h"
#include "store/account_header.h"

namespace {

constexpr std::string_view Words[] = {
    "Market",  "Grocer", "Garage",  "Pharmacy", "Bakery",  "Books",   "Hardware", "Cinema",
    "Dentist", "School", "Water",   "Electric", "Phone",   "Insurer", "Florist",  "Tailor",
    "Cafe",    "Diner",  "Fuel",    "Transit",  "Library", "Museum",  "Garden",   "Kennel",
    "Salon",   "Clinic", "Charity", "Theatre",  "Toys",    "Sports",  "Music",    "Repair"};

constexpr std::uint32_t DaysSpanned = 40 * 365;

class Draws {
 public:
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(m_engine() % n); }

 private:
  std::mt19937 m_engine{20131215};
};

struct Date {
  int year = 1985, month = 1, day = 2;
  void Next() {
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int length = Days[month - 1] + (month == 2 && leap ? 1 : 0);
    if (++day > length) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  int DayOfYear() const {
    static constexpr int Before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return Before[month - 1] + day + (month > 2 && leap ? 1 : 0);
  }
};

void SetText(char* field, std::size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tallyfold-make-peer-accounts N OUT (writes OUT.CKB and OUT.journal)\n";
    return 2;
  }
  const long long count = std::atoll(argv[1]);
  if (count < 1) {
    std::cerr << "N must be at least 1\n";
    return 2;
  }
  const std::string out = argv[2];
  std::ofstream account(out + ".CKB", std::ios::binary);
  std::ofstream journal(out + ".journal", std::ios::binary);
  std::vector<char> accountBuffer(1 << 20), journalBuffer(1 << 20);
  account.rdbuf()->pubsetbuf(accountBuffer.data(), static_cast<std::streamsize>(accountBuffer.size()));
  journal.rdbuf()->pubsetbuf(journalBuffer.data(), static_cast<std::streamsize>(journalBuffer.size()));

  tallyfold::AccountHeader header{};
  header.fileType = tallyfold::AccountFileType;
  SetText(header.accountName, sizeof header.accountName, "Household Checking");
  account.write(reinterpret_cast<const char*>(&header), sizeof header);

  Draws draws;
  Date date;
  std::int64_t balanceCents = 0;
  int check = 1001;
  // Everything but the latest tenth is reconciled, apart from a few forgotten items.
  const long long reconciledUpTo = count - count / 10;
  char line[512];
  for (long long i = 0; i < count; ++i) {
    // The days advance so that the whole account spans about 40 years (1985 to 2024),
    // whatever its size: the register reads two-digit years as 1980 to 2079.
    if (i != 0 && draws.Below(static_cast<std::uint32_t>(count)) < DaysSpanned) date.Next();
    tallyfold::TransactionRecord record{};
    const bool reconciled = i == 0 || (i < reconciledUpTo && draws.Below(50) != 0);
    if (reconciled) record.mark[0] = 'R';
    std::snprintf(record.dateKey, sizeof record.dateKey, "%04d%02d%02d", date.year, date.month,
                  date.day);
    record.year = static_cast<std::uint16_t>(date.year);
    record.dayOfYear = static_cast<std::uint16_t>(date.DayOfYear());

    std::string description;
    std::int64_t depositCents = 0;
    std::int64_t paymentCents = 0;
    bool byCheck = false;
    if (i == 0) {
      description = "OPENING BALANCE";
      depositCents = 250000;
    } else {
      const std::uint32_t words = 2 + draws.Below(4);
      for (std::uint32_t w = 0; w < words; ++w) {
        if (w != 0) description += ' ';
        description += Words[draws.Below(std::size(Words))];
      }
      // Deposits come more often when the money runs low and rarely when there is plenty.
      const std::uint32_t depositChance = balanceCents < 100000 ? 60 : balanceCents > 2000000 ? 5 : 20;
      if (draws.Below(100) < depositChance) {
        depositCents = 50000 + draws.Below(102001);
      } else {
        paymentCents = 500 + draws.Below(49501);
        byCheck = draws.Below(10) < 4;
      }
    }
    std::string num;
    if (byCheck) {
      num = std::to_string(check);
      check = check == 9999 ? 1001 : check + 1;
    }
    SetText(record.numText, sizeof record.numText, num);
    record.numValue = static_cast<std::uint16_t>(std::atoi(num.c_str()));
    SetText(record.description, sizeof record.description, description);
    record.payment = static_cast<double>(paymentCents) / 100.0;
    record.deposit = static_cast<double>(depositCents) / 100.0;
    balanceCents += depositCents - paymentCents;
    account.write(reinterpret_cast<const char*>(&record), sizeof record);

    const std::int64_t net = depositCents - paymentCents;
    const std::int64_t magnitude = net < 0 ? -net : net;
    const char* other = i == 0 ? "Equity:Opening Balances" : net < 0 ? "Expenses:Household" : "Income:Salary";
    int length = std::snprintf(line, sizeof line, "%04d/%02d/%02d %s%s%s%s%s\n", date.year,
                               date.month, date.day, reconciled ? "* " : "",
                               num.empty() ? "" : "(", num.c_str(), num.empty() ? "" : ") ",
                               description.c_str());
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                            "    Assets:Checking    %s$%lld.%02lld\n    %s\n\n",
                            net < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                            static_cast<long long>(magnitude % 100), other);
    journal.write(line, length);
  }
  account.close();
  journal.close();
  if (!account || !journal) {
    std::cerr << "could not write " << out << ".CKB and " << out << ".journal\n";
    return 2;
  }
  return 0;
}
