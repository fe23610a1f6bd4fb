/*
 * Checks the conversion between Windows-1252 bytes and UTF-16 text in both directions. The sweep
 * over all 256 byte values shows that the two directions undo each other, but not which character
 * a byte stands for; the table pins that down for chosen bytes. The remaining tests cover refused
 * and empty text.
 */
#include "codepage/Windows1252.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvenix;

namespace {

struct Mapping {
    const char *name;
    char byte;
    char16_t character;
};

//                                  byte     character
constexpr Mapping kMappings[] = {
    {"ascii digit", '5', u'5'},
    {"o acute", '\xF3', u'\u00F3'},
    {"a acute", '\xE1', u'\u00E1'},
    {"no-break space", '\xA0', u'\u00A0'},
    {"euro sign", '\x80', u'\u20AC'},
    {"right single quote", '\x92', u'\u2019'},
    {"y diaeresis capital", '\x9F', u'\u0178'},
    {"undefined byte 0x81", '\x81', u'\u0081'},
    {"undefined byte 0x9D", '\x9D', u'\u009D'},
    {"nul", '\0', u'\0'},
};

TEST(Windows1252, MapsEachByteToItsCharacterAndBack)
{
    for (const Mapping &m : kMappings) {
        SCOPED_TRACE(m.name);
        const QString text = Windows1252::toUnicode(std::string(1, m.byte));
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), m.character);
        EXPECT_EQ(Windows1252::fromUnicode(m.character), std::optional<char>(m.byte));
    }
}

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Windows1252::fromUnicode(Windows1252::toUnicode(all)), std::optional<std::string>(all));
}

TEST(Windows1252, RefusesTextWithACharacterOutsideTheCodePage)
{
    // The digit and the blank have bytes, yet one character without a byte makes the whole result
    // nullopt, not a shortened text.
    EXPECT_EQ(Windows1252::fromUnicode(QStringView(u"5 \u2603")), std::nullopt);
    EXPECT_EQ(Windows1252::fromUnicode(u'\u202F'), std::nullopt);
    // The low byte of U+0100 is zero, so a conversion that merely cut the value to 8 bits would
    // give a nul here.
    EXPECT_EQ(Windows1252::fromUnicode(u'\u0100'), std::nullopt);
    // A character beyond the first plane arrives as a surrogate pair, which has no byte.
    EXPECT_EQ(Windows1252::fromUnicode(QString::fromUtf8("1\xF0\x9F\x98\x80")), std::nullopt);
}

TEST(Windows1252, EmptyTextIsEmpty)
{
    // QString's == takes a null and an empty string as equal, so either passes.
    EXPECT_EQ(Windows1252::toUnicode(""), QString());
    EXPECT_EQ(Windows1252::fromUnicode(QStringView()), std::optional<std::string>(std::string()));
}

} // namespace
