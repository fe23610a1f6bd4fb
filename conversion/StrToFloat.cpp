#include "conversion/StrToFloat.h"

#include "conversion/RegionalSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace tarvenix {

namespace {

// The reading steps: each takes what it reads off the front of `rest`.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool take(std::string_view &rest, char c)
{
    if (rest.empty() || rest.front() != c)
        return false;
    rest.remove_prefix(1);
    return true;
}

void skipBlanks(std::string_view &rest)
{
    while (take(rest, ' ')) {}
}

// Whether a '-' was taken; '+' is tried first.
bool takeMinus(std::string_view &rest)
{
    return !take(rest, '+') && take(rest, '-');
}

std::string_view takeDigits(std::string_view &rest)
{
    std::size_t count = 0;
    while (count < rest.size() && isDigit(rest[count]))
        ++count;
    const std::string_view digits = rest.substr(0, count);
    rest.remove_prefix(count);
    return digits;
}

// [(E|e) [+|-] digits], digits taken while the value so far is below 500.
int takeExponent(std::string_view &rest)
{
    if (!take(rest, 'e') && !take(rest, 'E'))
        return 0;
    const bool negative = takeMinus(rest);
    int exponent = 0;
    while (exponent < 500 && !rest.empty() && isDigit(rest.front())) {
        exponent = exponent * 10 + (rest.front() - '0');
        rest.remove_prefix(1);
    }
    return negative ? -exponent : exponent;
}

// Drops the zeros before the first and after the last nonzero digit, on both sides of the
// separator, and turns the written exponent into the exponent of 0.d1d2...dn.
DecimalNumber significantDigits(bool negative, std::string_view integerDigits,
                                std::string_view fractionDigits, int writtenExponent)
{
    DecimalNumber number;
    number.negative = negative;

    // 0.(integer digits)(fraction digits) x 10^pointExponent is the written value.
    const long long pointExponent = static_cast<long long>(integerDigits.size()) + writtenExponent;
    const std::size_t integerZeros = integerDigits.find_first_not_of('0');
    if (integerZeros != std::string_view::npos) {
        integerDigits.remove_prefix(integerZeros);
        number.exponent = pointExponent - static_cast<long long>(integerZeros);
    } else {
        const std::size_t fractionZeros = fractionDigits.find_first_not_of('0');
        if (fractionZeros == std::string_view::npos)
            return number;
        fractionDigits.remove_prefix(fractionZeros);
        number.exponent = pointExponent - static_cast<long long>(integerDigits.size() + fractionZeros);
        integerDigits = {};
    }

    const std::size_t lastFraction = fractionDigits.find_last_not_of('0');
    if (lastFraction != std::string_view::npos) {
        fractionDigits = fractionDigits.substr(0, lastFraction + 1);
    } else {
        fractionDigits = {};
        integerDigits = integerDigits.substr(0, integerDigits.find_last_not_of('0') + 1);
    }
    number.integerDigits = integerDigits;
    number.fractionDigits = fractionDigits;
    return number;
}

// Every double, and every midpoint between two neighbouring doubles, has at most 767
// significant decimal digits. Keeping more than that and replacing the rest by one nonzero
// "sticky" digit leaves the text on the same side of every rounding boundary, so the rounding
// stays correct while the library never sees more than this many digits.
constexpr std::size_t kKeptDigits = 800;

// 0.d1d2... x 10^e with d1 != 0 is at least 10^309 > the largest double when e > 309, and
// below 10^-325 < half the smallest subnormal when e < -324.
constexpr long long kOverflowExponent = 309;
constexpr long long kUnderflowExponent = -324;

// The double nearest to a scanned number, ties to even, with its sign (also on zero); nullopt
// beyond the largest finite double. A magnitude too small for a double becomes a subnormal or a
// signed zero.
std::optional<double> nearestDouble(const DecimalNumber &number)
{
    const double zero = number.negative ? -0.0 : 0.0;
    const std::size_t significant = number.integerDigits.size() + number.fractionDigits.size();
    if (significant == 0)
        return zero;
    if (number.exponent > kOverflowExponent)
        return std::nullopt;
    if (number.exponent < kUnderflowExponent)
        return zero;

    // d1...dk[1]e<exponent>: the bounded text that std::from_chars rounds.
    std::array<char, kKeptDigits + 1 + 24> buffer{};
    std::size_t length = 0;
    for (const std::string_view part : {number.integerDigits, number.fractionDigits}) {
        const std::size_t copied = std::min(part.size(), kKeptDigits - length);
        part.copy(buffer.data() + length, copied);
        length += copied;
    }
    if (significant > length)
        buffer[length++] = '1';

    buffer[length++] = 'e';
    const long long scientificExponent = number.exponent - static_cast<long long>(length - 1);
    char *const bufferEnd = buffer.data() + buffer.size();
    const std::to_chars_result written = std::to_chars(buffer.data() + length, bufferEnd, scientificExponent);

    double magnitude = 0.0;
    const std::from_chars_result read = std::from_chars(buffer.data(), written.ptr, magnitude,
                                                        std::chars_format::scientific);
    if (read.ec == std::errc::result_out_of_range)
        return number.exponent > 0 ? std::nullopt : std::optional<double>(zero);
    if (read.ec != std::errc{} || read.ptr != written.ptr || !std::isfinite(magnitude))
        return std::nullopt;
    return number.negative ? -magnitude : magnitude;
}

} // namespace

std::optional<DecimalNumber> scanDecimalNumber(std::string_view text, char decimalSeparator)
{
    std::string_view rest = text;
    skipBlanks(rest);
    const bool negative = takeMinus(rest);
    const std::string_view integerDigits = takeDigits(rest);
    const bool separator = take(rest, decimalSeparator);
    const std::string_view fractionDigits = separator ? takeDigits(rest) : std::string_view();
    if (integerDigits.empty() && !separator)
        return std::nullopt;
    const int exponent = takeExponent(rest);
    skipBlanks(rest);
    if (!rest.empty())
        return std::nullopt;
    return significantDigits(negative, integerDigits, fractionDigits, exponent);
}

std::optional<double> StrToFloat(std::string_view text, char decimalSeparator)
{
    const std::optional<DecimalNumber> number = scanDecimalNumber(
        text, effectiveDecimalSeparator(decimalSeparator));
    if (!number)
        return std::nullopt;
    return nearestDouble(*number);
}

} // namespace tarvenix
