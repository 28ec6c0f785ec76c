// The texts of a bank file into the record's ANSI text (Windows-1252). A character that code
// page cannot hold becomes '?'; so does every byte that is not valid in the file's encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tallyfold::bank {

enum class TextEncoding { Utf8, Windows1252 };

// Strips a UTF-8 byte-order mark; true when there was one.
bool StripUtf8Bom(std::string_view& bytes);
bool IsValidUtf8(std::string_view bytes);
// A file that starts with a UTF-16 byte-order mark (little- or big-endian) into UTF-8 behind a
// UTF-8 byte-order mark, so that the readers take it as any UTF-8 file; a lone surrogate
// becomes U+FFFD and an odd last byte is dropped. False, utf8 untouched, for other files.
bool Utf16ToUtf8(std::string_view bytes, std::string& utf8);
// A file that says nothing of its encoding: UTF-8 when its bytes are valid UTF-8, otherwise
// Windows-1252 (every byte sequence is text in that code page).
TextEncoding GuessEncoding(std::string_view bytes);

// One Unicode code point as Windows-1252, '?' when it has none.
char CodePointToAnsi(std::uint32_t codePoint);
std::string ToAnsi(std::string_view text, TextEncoding encoding);

}  // namespace tallyfold::bank
