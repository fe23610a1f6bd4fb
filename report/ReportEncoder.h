#pragma once

#include <QStringView>

#include <cstddef>
#include <string>
#include <variant>

namespace tarvenix {

// The bytes of a saved report: the text of the report area in Windows-1252, one byte per
// character, with every line break written as CR LF and nothing added (no byte-order mark, no
// final line break of its own).
//
// Input: the text of the report area as its document holds it, that is with the line breaks
// between paragraphs as U+2029 and the manual line breaks (Shift+Enter) as U+2028; "\n" counts
// as a line break too. A no-break space stays U+00A0 and becomes the byte 0xA0.
//
// Output: the bytes, or the first character that Windows-1252 cannot hold, with its position.
// A character outside the Basic Multilingual Plane is one character (its surrogate pair); a
// lone surrogate is reported as itself.
//
//   encode(u"1 bit puede tener el valor cero ó uno\u2029")
//     -> "1 bit puede tener el valor cero \xF3 uno\r\n"
//   encode(u"€\u00A05")             -> the bytes 0x80 0xA0 0x35
//   encode(u"a\u2029b ☃")           -> UnsavableCharacter{U+2603, line 2, column 3}
namespace ReportEncoder {

struct UnsavableCharacter {
    char32_t codePoint = 0;
    std::size_t line = 0; // counted from 1
    std::size_t column = 0; // counted from 1, in characters
    bool operator==(const UnsavableCharacter &) const = default;
};

using Outcome = std::variant<std::string, UnsavableCharacter>;

[[nodiscard]] Outcome encode(QStringView text);

} // namespace ReportEncoder

} // namespace tarvenix
