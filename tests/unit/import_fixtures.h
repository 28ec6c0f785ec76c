// Bank files as banks write them, one per dialect the import reads, shared by the reader
// tests and the cross-check against the reference OFX library.
#pragma once

#include <string_view>

namespace tallyfold::testing {

// OFX 1: the SGML body after the header lines, leaves without end tags, CR LF line ends, a
// decimal comma, Windows-1252 text (0xE9 is e-acute) and entities; the same FITID twice
// (a bank that repeats its ids), a check number of six digits.
inline constexpr std::string_view OfxSgmlChecking =
    "OFXHEADER:100\r\n"
    "DATA:OFXSGML\r\n"
    "VERSION:102\r\n"
    "SECURITY:NONE\r\n"
    "ENCODING:USASCII\r\n"
    "CHARSET:1252\r\n"
    "COMPRESSION:NONE\r\n"
    "OLDFILEUID:NONE\r\n"
    "NEWFILEUID:NONE\r\n"
    "\r\n"
    "<OFX>\r\n"
    "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
    "<DTSERVER>20131220120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
    "<STMTRS><CURDEF>USD\r\n"
    "<BANKACCTFROM><BANKID>121000358<ACCTID>000123456789<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20131201<DTEND>20131220\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131202120000.000[-5:EST]<TRNAMT>-3,50\r\n"
    "<FITID>2013120201<NAME>Caf\xE9 Roma<MEMO>POS PURCHASE</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20131202120000<TRNAMT>-3,50\r\n"
    "<FITID>2013120201<NAME>Caf\xE9 Roma<MEMO>POS PURCHASE</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20131205120000<TRNAMT>-850,00\r\n"
    "<FITID>2013120502<CHECKNUM>104512<NAME>Check 104512</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20131213120000<TRNAMT>1500,25\r\n"
    "<FITID>2013121303<NAME>Smith &amp; Sons Payroll<MEMO>Smith &amp; Sons Payroll</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20131216120000<TRNAMT>-42,00\r\n"
    "<FITID>2013121604<CHECKNUM>1001<NAME>Dr. Lee<MEMO>co-pay &lt;Dec&gt;</STMTTRN>\r\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>1000,00<DTASOF>20131220</LEDGERBAL>\r\n"
    "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// OFX 2: XML, a credit card statement, UTF-8 text, LF line ends, dates with a time zone.
inline constexpr std::string_view OfxXmlCreditCard =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
    "NEWFILEUID=\"NONE\"?>\n"
    "<OFX>\n"
    "  <SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"
    "    <DTSERVER>20140105</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>\n"
    "  <CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>0</TRNUID>\n"
    "    <STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\n"
    "    <CCSTMTRS><CURDEF>USD</CURDEF>\n"
    "      <CCACCTFROM><ACCTID>4111111111111111</ACCTID></CCACCTFROM>\n"
    "      <BANKTRANLIST><DTSTART>20140101</DTSTART><DTEND>20140105</DTEND>\n"
    "        <STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20140102120000[0:GMT]</DTPOSTED>\n"
    "          <TRNAMT>-25.99</TRNAMT><FITID>CC1</FITID>\n"
    "          <NAME>Caf\xC3\xA9 \xE2\x82\xAC Bistro</NAME><MEMO>Dinner \xE2\x98\x83</MEMO>\n"
    "        </STMTTRN>\n"
    "        <STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20140103120000</DTPOSTED>\n"
    "          <TRNAMT>100.00</TRNAMT><FITID>CC2</FITID><NAME>Payment - thank you</NAME>\n"
    "        </STMTTRN>\n"
    "        <STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20140104120000</DTPOSTED>\n"
    "          <TRNAMT>-1234.56</TRNAMT><FITID>CC3</FITID><NAME>Airline &amp; Hotel</NAME>\n"
    "        </STMTTRN>\n"
    "      </BANKTRANLIST>\n"
    "      <LEDGERBAL><BALAMT>-1160.55</BALAMT><DTASOF>20140105</DTASOF></LEDGERBAL>\n"
    "    </CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>\n"
    "</OFX>\n";

// Two accounts in one file: checking and savings.
inline constexpr std::string_view OfxTwoAccounts =
    "OFXHEADER:100\n"
    "DATA:OFXSGML\n"
    "VERSION:102\n"
    "SECURITY:NONE\n"
    "ENCODING:USASCII\n"
    "CHARSET:1252\n"
    "COMPRESSION:NONE\n"
    "OLDFILEUID:NONE\n"
    "NEWFILEUID:NONE\n"
    "\n"
    "<OFX><BANKMSGSRSV1>\n"
    "<STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD\n"
    "<BANKACCTFROM><BANKID>011000015<ACCTID>99887766<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
    "<BANKTRANLIST><DTSTART>20140101<DTEND>20140131\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20140110120000<TRNAMT>-60.00<FITID>A1<NAME>Gas Company</STMTTRN>\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20140111120000<TRNAMT>-12.00<FITID>A2<NAME>Books</STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS>\n"
    "<STMTTRNRS><TRNUID>2<STMTRS><CURDEF>USD\n"
    "<BANKACCTFROM><BANKID>011000015<ACCTID>55554444<ACCTTYPE>SAVINGS</BANKACCTFROM>\n"
    "<BANKTRANLIST><DTSTART>20140101<DTEND>20140131\n"
    "<STMTTRN><TRNTYPE>INT<DTPOSTED>20140131120000<TRNAMT>0.42<FITID>S1<NAME>Interest</STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS>\n"
    "</BANKMSGSRSV1></OFX>\n";

// QIF with day-first dates (13/01/2014 reads only day-first), splits, the apostrophe year and
// reconciled marks.
inline constexpr std::string_view QifDayFirst =
    "!Type:Bank\r\n"
    "D31/12/2013\r\n"
    "T-1,234.56\r\n"
    "N1001\r\n"
    "PRent & Co\r\n"
    "MDecember\r\n"
    "CX\r\n"
    "^\r\n"
    "D13/01/2014\r\n"
    "T-45.10\r\n"
    "PSupermarket\r\n"
    "LGroceries\r\n"
    "SFood\r\n"
    "$-30.00\r\n"
    "SHousehold\r\n"
    "EDish soap\r\n"
    "$-15.10\r\n"
    "^\r\n"
    "D 2/ 1'14\r\n"
    "U2,500.00\r\n"
    "PSalary\r\n"
    "C*\r\n"
    "^\r\n"
    "D05/01/2014\r\n"
    "PSplit only\r\n"
    "SA\r\n"
    "$-10.00\r\n"
    "SB\r\n"
    "$-2.55\r\n"
    "^\r\n";

inline constexpr std::string_view CsvDebitCredit =
    "Date,Description,Debit,Credit,Balance\n"
    "12/14/2013,Coffee Shop,3.50,,996.50\n"
    "12/15/2013,Paycheck,,\"1,500.00\",2496.50\n"
    "12/16/2013,ATM Withdrawal,$60.00,,2436.50\n";

// A signed Amount, quoted fields holding commas, doubled quotes and a line break.
inline constexpr std::string_view CsvSignedQuoted =
    "\xEF\xBB\xBF\"Posting Date\",\"Payee\",\"Memo\",\"Amount\",\"Check Number\"\r\n"
    "\"12/16/2013\",\"Smith, John \"\"Jack\"\"\",\"Lawn\r\nand hedges\",\"-1,234.50\",\"1002\"\r\n"
    "\"12/17/2013\",\"Caf\xC3\xA9 Nord\",\"\",\"(4.25)\",\"\"\r\n"
    "\"12/18/2013\",\"Refund\",\"\",\"+19.99\",\"\"\r\n";

// Semicolons and decimal commas, day-first dates with dots.
inline constexpr std::string_view CsvSemicolon =
    "Date;Description;Amount\n"
    "31.12.2013;Miete Dezember;-850,00\n"
    "02.01.2014;Gehalt;2.500,00\n"
    "03.01.2014;B\xE4" "ckerei;-3,20\n";

// A heading no bank vocabulary names.
inline constexpr std::string_view CsvUnknownHeading =
    "Buchungstag\tVerwendungszweck\tBetrag\n"
    "2013-12-20\tStrom\t-75.40\n"
    "2013-12-21\tZinsen\t1.05\n";

// OFX as some banks write it: a header that says CHARSET:1252 over UTF-8 text (C3 A9 is
// e-acute), values in CDATA (one holding '&' and '<'), amounts of four decimals (115.8331 is
// 115.83; -4.2050 rounds half away from zero to -4.21) and a check number padded with zeros.
inline constexpr std::string_view OfxSgmlBankDialects =
    "OFXHEADER:100\r\n"
    "DATA:OFXSGML\r\n"
    "VERSION:102\r\n"
    "SECURITY:NONE\r\n"
    "ENCODING:USASCII\r\n"
    "CHARSET:1252\r\n"
    "COMPRESSION:NONE\r\n"
    "OLDFILEUID:NONE\r\n"
    "NEWFILEUID:NONE\r\n"
    "\r\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD\r\n"
    "<BANKACCTFROM><BANKID>026009593<ACCTID>7771234<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20240201<DTEND>20240229\r\n"
    "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240226<TRNAMT>+00000000000115.8331\r\n"
    "<FITID>9001<NAME><![CDATA[Interest & <Dividends>]]></STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240227<TRNAMT>-00000000000004.2050\r\n"
    "<FITID>9002<NAME><![CDATA[Caf\xC3\xA9 Lumi\xC3\xA8re]]><MEMO><![CDATA[]]></STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>CHECK<DTPOSTED>20240228<TRNAMT>-850.00\r\n"
    "<FITID>9003<CHECKNUM>0000001051<NAME>CHECK<MEMO>Loyer f\xC3\xA9vrier</STMTTRN>\r\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// OFX 2 whose root element carries namespaces, and a CDATA value in XML.
inline constexpr std::string_view OfxXmlRootWithNamespaces =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
    "NEWFILEUID=\"NONE\"?>\n"
    "<OFX xmlns=\"http://ofx.net/types/2003/04\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>0</TRNUID><STMTRS><CURDEF>USD</CURDEF>\n"
    "<BANKACCTFROM><BANKID>1</BANKID><ACCTID>445566</ACCTID><ACCTTYPE>SAVINGS</ACCTTYPE>"
    "</BANKACCTFROM>\n"
    "<BANKTRANLIST><DTSTART>20240301</DTSTART><DTEND>20240331</DTEND>\n"
    "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240305</DTPOSTED><TRNAMT>-12.00</TRNAMT>"
    "<FITID>X1</FITID><NAME><![CDATA[Books & more]]></NAME></STMTTRN>\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n"
    "</OFX>\n";

// QIF with a named account, month names and dotted dates with the year last (day-first
// whatever the account's date format) or first.
inline constexpr std::string_view QifBankDialects =
    "!Account\nNMy Checking 1234\nTBank\n^\n"
    "!Type:Bank\n"
    "D26 Feb 2024\nT-3.50\nPCoffee\n^\n"
    "D27-Feb-24\nT-4.00\nPTea\n^\n"
    "D02.03'2024\nT-5.00\nPBread\n^\n"
    "D04.03.2024\nT-6.00\nPMilk\n^\n"
    "D2024.03.05\nT-7.00\nPEggs\n^\n"
    "D12.31.2023\nT-8.00\nPOnly month-first\n^\n";

// CSV with dotted day-first dates, bracketed negatives with and without a currency sign.
inline constexpr std::string_view CsvDottedDatesAndBrackets =
    "Date,Description,Amount\n"
    "02.03.2024,Rent,$(12.34)\n"
    "04.03.24,Fee,(1.50)\n"
    "05.03.2024,Refund,7.00\n";

// CSV whose Details column holds only a code beside the long Description, with a
// "Check or Slip #" column.
inline constexpr std::string_view CsvDetailsBesideDescription =
    "Details,Posting Date,Description,Amount,Type,Balance,Check or Slip #\n"
    "DEBIT,02/26/2024,\"COFFEE HOUSE 123 MAIN ST\",-3.50,DEBIT_CARD,996.50,\n"
    "CHECK,02/27/2024,CHECK 1051,-850.00,CHECK_PAID,146.50,1051\n"
    "CREDIT,02/28/2024,PAYROLL ACME INC,1500.00,ACH_CREDIT,1646.50,\n";

}  // namespace tallyfold::testing
