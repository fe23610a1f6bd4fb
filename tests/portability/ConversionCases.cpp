/*
 * Builds pseudo-random conversion cases from a seed and turns cases and outcomes into single lines
 * of printable text. generate() asks one CaseGenerator for case after case; each draws its unit,
 * flag and separators first and then an entry in one of ten shapes that suit those separators. All
 * draws come from one engine, so adding, removing or reordering a draw changes the cases after it.
 * formatCase() and parseCase() are inverses and rely on escape() and unescape() to keep control
 * characters out of the lines; formatOutcome() depends on the same escaping for its tabs.
 */
#include "tests/portability/ConversionCases.h"

#include <array>
#include <random>

namespace tarvenix::conversionCases {
namespace {

// Decimal and thousands separators as users have them, and the odd ones the core must take.
constexpr std::array<RegionalSettings, 9> separatorPairs = {{
    {'.', ','},
    {',', '.'},
    {',', '\xA0'},
    {'.', '\''},
    {',', ' '},
    {'.', '\0'},
    {'\0', ','},
    {',', '\x92'},
    {'.', '.'},
}};

// The sizes at which the summary moves to the next unit: 1024 to the power 0 to 4.
constexpr std::array<std::uint64_t, 5> unitThresholds = {1, 1024, 1048576, 1073741824, 1099511627776};

// Doubles end near 1.8e308, normal ones begin near 2.2e-308 and subnormals near 4.9e-324, so these
// exponents fall on both sides of each edge. With 296 the edge is met in terabytes: 1e296 times
// 2^40 is about 1.1e308.
constexpr std::array<int, 20> limitExponents = {307,  308,  309,  310,  296,  297,  292,  300,  16,   22,
                                                -307, -308, -309, -310, -320, -322, -323, -324, -325, -330};

// The size has to follow the list: with fewer texts than declared, the rest would silently be
// empty views.
constexpr std::array<std::string_view, 22> oddEntries = {
    "",   " ",   "-",   "+",   "e",   "e5",     "E-3",   "inf",   "nan",     "NaN", "0x1A",
    "1e", "1e+", "1e-", "--1", "+-1", "1e5000", "1e499", "1e500", "0e99999", "-0",  "00000"};

// Takes an unsigned char because a plain char from 0x80 up can be negative and would index outside
// the digits.
std::string hexByte(unsigned char byte)
{
    constexpr std::string_view digits = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

// Accepts just the form hexByte() writes, two lowercase digits: "a0" gives 0xA0, "A0" and "a" give
// nothing.
std::optional<unsigned char> parseHexByte(std::string_view text)
{
    if (text.size() != 2)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
    }
    return static_cast<unsigned char>(value);
}

// Undoes escape(). Characters other than the backslash are taken as they are, and a malformed
// escape makes the whole text invalid.
std::optional<std::string> unescape(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            bytes.push_back('\\');
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x') {
            const std::optional<unsigned char> byte = parseHexByte(text.substr(i + 2, 2));
            if (!byte)
                return std::nullopt;
            bytes.push_back(static_cast<char>(*byte));
            // With the loop's own step this passes the four characters of "\x" and its two digits.
            i += 3;
        } else {
            // A backslash at the end, one before another character, or an "\x" with fewer than two
            // characters after it.
            return std::nullopt;
        }
    }
    return bytes;
}

// Every draw is a statement of its own: the operands of + and the arguments of a call are
// evaluated in an unspecified order, which would let two compilers build different cases.
class CaseGenerator
{
public:
    explicit CaseGenerator(std::uint64_t seed)
        : random_(seed)
    {
    }

    // The entry is drawn last because its shape depends on the separators.
    Case next()
    {
        Case result;
        result.unit = static_cast<Unit>(below(5));
        result.showExplanation = chance(25);
        // The other 5 percent take any two bytes, so a separator can be a digit, a sign, or the
        // same as the other one.
        if (chance(95)) {
            result.settings = separatorPairs[below(separatorPairs.size())];
        } else {
            result.settings.decimalSeparator = byte();
            result.settings.thousandsSeparator = byte();
        }
        result.entry = entry(result.settings);
        return result;
    }

private:
    // A plain remainder, because the standard fixes the output of mt19937_64 but not that of its
    // distributions, which may differ between libraries. The bound must not be zero; the result is
    // 0 to bound - 1.
    std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    char byte() { return static_cast<char>(below(256)); }

    void appendDigits(std::string &text, std::uint64_t count)
    {
        for (std::uint64_t i = 0; i < count; ++i)
            text.push_back(static_cast<char>('0' + below(10)));
    }

    // Minus in 20 percent of the cases, plus in 10 percent of the remaining 80, so 8 percent, and
    // no sign in 72.
    void appendSign(std::string &text)
    {
        if (chance(20))
            text += '-';
        else if (chance(10))
            text += '+';
    }

    void appendExponent(std::string &text, int exponent)
    {
        text += chance(50) ? 'e' : 'E';
        text += std::to_string(exponent);
    }

    void insertAnywhere(std::string &text, char c)
    {
        // One more place than there are characters, so c can also go at the end, and an empty text
        // does not lead to a bound of zero.
        const std::uint64_t at = below(text.size() + 1);
        text.insert(at, 1, c);
    }

    std::string entry(RegionalSettings settings)
    {
        // The separator the conversion goes by, so that settings with a NUL still get entries it
        // can read.
        const char separator = effectiveDecimalSeparator(settings.decimalSeparator);
        std::string text;
        switch (below(10)) {
        case 0:
            appendSign(text);
            appendDigits(text, 1 + below(20));
            break;
        case 1:
            appendSign(text);
            // Either count can be zero, which also gives ",5", "5," and a lone separator.
            appendDigits(text, below(13));
            text += separator;
            appendDigits(text, below(17));
            break;
        case 2:
            appendScientific(text, separator);
            break;
        case 3:
            appendNearLimits(text, separator);
            break;
        case 4:
            appendHalfway(text, separator);
            break;
        case 5:
            appendAtThreshold(text, separator);
            break;
        case 6:
            appendLongDigits(text, separator);
            break;
        case 7:
            appendDisturbed(text, settings.thousandsSeparator, separator);
            break;
        case 8:
            text = oddEntries[below(oddEntries.size())];
            break;
        default:
            appendRandomBytes(text);
            break;
        }
        return text;
    }

    void appendScientific(std::string &text, char separator)
    {
        appendSign(text);
        appendDigits(text, below(6));
        // With no digit drawn so far the separator is always added, so the exponent does not
        // directly follow the sign or the start.
        if (text.empty() || text.back() < '0' || text.back() > '9' || chance(60)) {
            text += separator;
            appendDigits(text, below(8));
        }
        const int exponent = static_cast<int>(below(400));
        if (chance(40)) {
            text += chance(50) ? 'e' : 'E';
            // The minus is written by hand so that exponent 0 can appear as "e-0", which a negated
            // int could not give.
            text += '-';
            text += std::to_string(exponent);
        } else {
            appendExponent(text, exponent);
        }
    }

    // Mantissas scaled to the edges of the double range and of the subnormals.
    void appendNearLimits(std::string &text, char separator)
    {
        appendSign(text);
        text += static_cast<char>('1' + below(9));
        text += separator;
        appendDigits(text, below(20));
        appendExponent(text, limitExponents[below(limitExponents.size())]);
    }

    // An integer plus j / 2^t written out exactly (j odd): ties for the rounding of every
    // number of decimals up to t.
    void appendHalfway(std::string &text, char separator)
    {
        const unsigned t = 1 + static_cast<unsigned>(below(18));
        // The lowest bit makes j odd and keeps it below 2^t.
        const std::uint64_t j = below(std::uint64_t{1} << t) | 1;
        std::uint64_t fiveToT = 1;
        for (unsigned i = 0; i < t; ++i)
            fiveToT *= 5;
        // j / 2^t equals j x 5^t / 10^t, so these are the decimals. For t = 4 and j = 1 that is
        // 625, padded below to "0625", as 1/16 = 0.0625. The last digit is 5, a tie when rounding
        // to t - 1 decimals. The product is less than 10^18 and fits 64 bits.
        const std::string fraction = std::to_string(j * fiveToT);
        appendSign(text);
        text += std::to_string(below(1000000));
        text += separator;
        // The fraction is below 10^t and has at most t digits, so the count cannot go below zero.
        text.append(t - fraction.size(), '0');
        text += fraction;
    }

    // Just below, at and just above the size at which the summary changes unit.
    void appendAtThreshold(std::string &text, char separator)
    {
        const std::uint64_t threshold = unitThresholds[below(unitThresholds.size())];
        switch (below(4)) {
        case 0:
            // For 1024 this gives "1023,99...", which a rounding to two decimals can carry up to
            // the threshold.
            text = std::to_string(threshold - 1);
            text += separator;
            text.append(1 + below(20), '9');
            break;
        case 1:
            text = std::to_string(threshold);
            break;
        case 2:
            text = std::to_string(threshold);
            text += separator;
            text.append(below(20), '0');
            text += '1';
            break;
        default:
            // Adds before subtracting, and thresholds start at 1, so the unsigned result of
            // threshold - 1, threshold or threshold + 1 does not wrap.
            text = std::to_string(threshold + below(3) - 1);
            break;
        }
    }

    void appendLongDigits(std::string &text, char separator)
    {
        appendSign(text);
        // Kept apart from the sign so that the separator lands among the digits or at their ends,
        // not before the sign.
        std::string digits;
        appendDigits(digits, 1 + below(800));
        if (chance(70))
            insertAnywhere(digits, separator);
        text += digits;
        if (chance(30)) {
            const int exponent = static_cast<int>(below(700));
            appendExponent(text, chance(50) ? -exponent : exponent);
        }
    }

    // A valid shape with blanks around it, a thousands separator, the other separator or a
    // stray byte put in.
    void appendDisturbed(std::string &text, char thousandsSeparator, char separator)
    {
        // Blanks of several kinds, not all of which an entry may have around it: spaces are
        // allowed, a tab or a no-break space makes it invalid.
        static constexpr std::array<std::string_view, 5> blanks = {" ", "  ", "\t", "\xA0", "\n"};
        appendSign(text);
        appendDigits(text, 1 + below(9));
        text += separator;
        appendDigits(text, below(9));
        switch (below(4)) {
        case 0:
            text.insert(0, blanks[below(blanks.size())]);
            text += blanks[below(blanks.size())];
            break;
        case 1:
            // This can be a NUL, or a second decimal separator when both settings are the same
            // character.
            insertAnywhere(text, thousandsSeparator);
            break;
        case 2:
            insertAnywhere(text, separator == '.' ? ',' : '.');
            break;
        default:
            insertAnywhere(text, byte());
            break;
        }
    }

    void appendRandomBytes(std::string &text)
    {
        // The blank is there twice, which doubles its chance.
        static constexpr std::string_view likely = "0123456789+-eE.,  ";
        const std::uint64_t length = below(13);
        for (std::uint64_t i = 0; i < length; ++i)
            text += chance(50) ? likely[below(likely.size())] : byte();
    }

    std::mt19937_64 random_;
};

} // namespace

// The same seed gives the same cases, and a larger count just continues the list.
std::vector<Case> generate(std::size_t count, std::uint64_t seed)
{
    CaseGenerator generator(seed);
    std::vector<Case> cases;
    cases.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        cases.push_back(generator.next());
    return cases;
}

// Unit 1 without explanation, Spanish separators and the entry "1,5" give "1 0 2c 2e 1,5". The
// entry comes last because it may contain blanks itself.
std::string formatCase(const Case &conversionCase)
{
    return std::to_string(static_cast<int>(conversionCase.unit)) + ' ' +
           (conversionCase.showExplanation ? '1' : '0') + ' ' +
           hexByte(static_cast<unsigned char>(conversionCase.settings.decimalSeparator)) + ' ' +
           hexByte(static_cast<unsigned char>(conversionCase.settings.thousandsSeparator)) + ' ' +
           escape(conversionCase.entry);
}

std::optional<Case> parseCase(std::string_view line)
{
    // "U X DD TT entry": the fixed fields take the first 10 characters.
    if (line.size() < 10 || line[1] != ' ' || line[3] != ' ' || line[6] != ' ' || line[9] != ' ' ||
        line[0] < '0' || line[0] > '4' || (line[2] != '0' && line[2] != '1'))
        return std::nullopt;
    const std::optional<unsigned char> decimalSeparator = parseHexByte(line.substr(4, 2));
    const std::optional<unsigned char> thousandsSeparator = parseHexByte(line.substr(7, 2));
    // A line of exactly 10 characters is valid and has an empty entry.
    std::optional<std::string> entry = unescape(line.substr(10));
    if (!decimalSeparator || !thousandsSeparator || !entry)
        return std::nullopt;
    Case result;
    result.unit = static_cast<Unit>(line[0] - '0');
    result.showExplanation = line[2] == '1';
    result.settings = {static_cast<char>(*decimalSeparator), static_cast<char>(*thousandsSeparator)};
    result.entry = std::move(*entry);
    return result;
}

// The fields are separated by tabs, which escape() never leaves in a text, so the line can be
// split without doubt.
std::string formatOutcome(const ConversionOutcome &outcome)
{
    std::string line = outcome.valid ? "1" : "0";
    line += '\t' + escape(outcome.summary);
    for (const std::string &reportLine : outcome.report)
        line += '\t' + escape(reportLine);
    return line;
}

std::string escape(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested first because the backslash is itself printable and would otherwise go out bare,
        // to be read back as the start of an escape.
        if (c == '\\')
            text += "\\\\";
        else if (byte >= 0x20 && byte <= 0x7E)
            text.push_back(c);
        else
            text += "\\x" + hexByte(byte);
    }
    return text;
}

} // namespace tarvenix::conversionCases
