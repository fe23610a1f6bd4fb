#include "codepage/Windows1252.h"

#include <array>

namespace tarvenix {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString Windows1252::toUnicode(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const char16_t unit = (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80u] : char16_t{byte};
        text.append(QChar(unit));
    }
    return text;
}

std::optional<char> Windows1252::fromUnicode(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<std::string> Windows1252::fromUnicode(QStringView text)
{
    // Runs on every keystroke over the whole entry, which may hold millions of characters: one
    // pass that writes in place, with the table searched only for the rare characters outside
    // Latin-1's printable ranges.
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    const char16_t *in = text.utf16();
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = static_cast<char>(c);
        } else {
            const std::optional<char> byte = fromUnicode(c);
            if (!byte)
                return std::nullopt;
            out[i] = *byte;
        }
    }
    return bytes;
}

} // namespace tarvenix
