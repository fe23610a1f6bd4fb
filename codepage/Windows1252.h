#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace tarvenix {

// Conversion between Qt's Unicode text and the 8-bit Windows-1252 code page, in which the
// conversion core and the saved report work ("ó" is the byte 0xF3). Qt 6 has no codec for it.
//
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same value, as Windows itself maps them, so every byte string
// survives a round trip.
//
//   toUnicode("\xF3")              -> u"ó"
//   fromUnicode(u"€ 5")            -> "\x80 5"
//   fromUnicode(u"5 ☃")            -> std::nullopt   (no byte for U+2603)
namespace Windows1252 {

QString toUnicode(std::string_view bytes);

// The bytes for `text`, or nullopt when any character has no Windows-1252 byte.
std::optional<std::string> fromUnicode(QStringView text);

// The byte for one character, or nullopt.
std::optional<char> fromUnicode(char16_t character);

} // namespace Windows1252

} // namespace tarvenix
