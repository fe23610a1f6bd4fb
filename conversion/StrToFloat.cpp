#include "conversion/StrToFloat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace tarvenix {

namespace {

// Every double, and every midpoint between two neighbouring doubles, has at most 767
// significant decimal digits. Keeping more than that and replacing the rest by one nonzero
// "sticky" digit leaves the text on the same side of every rounding boundary, so the rounding
// stays correct while the parser never sees more than this many digits.
constexpr std::size_t keptDigits = 800;

// 0.d1d2... x 10^e with d1 != 0 is at least 10^309 > the largest double when e > 309, and
// below 10^-325 < half the smallest subnormal when e < -324.
constexpr long long overflowExponent = 309;
constexpr long long underflowExponent = -324;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSign(char c)
{
    return c == '+' || c == '-';
}

// The digits before and after the separator, seen as one sequence.
class DigitSequence {
public:
    DigitSequence(std::string_view integerDigits, std::string_view fractionDigits)
        : integer_(integerDigits), fraction_(fractionDigits)
    {
    }

    std::size_t size() const { return integer_.size() + fraction_.size(); }
    std::size_t integerSize() const { return integer_.size(); }

    char operator[](std::size_t i) const
    {
        return i < integer_.size() ? integer_[i] : fraction_[i - integer_.size()];
    }

private:
    std::string_view integer_;
    std::string_view fraction_;
};

} // namespace

std::optional<double> StrToFloat(std::string_view text, char decimalSeparator)
{
    if (decimalSeparator == '\0')
        decimalSeparator = '.';

    const std::size_t end = text.size();
    std::size_t i = 0;
    while (i < end && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < end && isSign(text[i])) {
        negative = text[i] == '-';
        ++i;
    }

    const std::size_t integerBegin = i;
    while (i < end && isDigit(text[i]))
        ++i;
    const std::string_view integerDigits = text.substr(integerBegin, i - integerBegin);

    std::string_view fractionDigits;
    bool separatorTaken = false;
    if (i < end && text[i] == decimalSeparator) {
        separatorTaken = true;
        const std::size_t fractionBegin = ++i;
        while (i < end && isDigit(text[i]))
            ++i;
        fractionDigits = text.substr(fractionBegin, i - fractionBegin);
    }
    if (integerDigits.empty() && !separatorTaken)
        return std::nullopt;

    long long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && isSign(text[i])) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        while (i < end && exponent < 500 && isDigit(text[i])) {
            exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    while (i < end && text[i] == ' ')
        ++i;
    if (i != end)
        return std::nullopt;

    const double zero = negative ? -0.0 : 0.0;
    const DigitSequence digits(integerDigits, fractionDigits);
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    if (first == digits.size())
        return zero;
    std::size_t last = digits.size() - 1;
    while (digits[last] == '0')
        --last;

    // The value is 0.d[first]...d[last] x 10^leadExponent.
    const long long leadExponent =
        static_cast<long long>(digits.integerSize()) - static_cast<long long>(first) + exponent;
    if (leadExponent > overflowExponent)
        return std::nullopt;
    if (leadExponent < underflowExponent)
        return zero;

    std::array<char, keptDigits + 1 + 24> buffer{};
    const std::size_t significant = last - first + 1;
    const std::size_t copied = significant < keptDigits ? significant : keptDigits;
    std::size_t length = 0;
    for (; length < copied; ++length)
        buffer[length] = digits[first + length];
    if (significant > copied)
        buffer[length++] = '1';

    buffer[length++] = 'e';
    const long long scientificExponent = leadExponent - static_cast<long long>(length - 1);
    char* const bufferEnd = buffer.data() + buffer.size();
    const std::to_chars_result written =
        std::to_chars(buffer.data() + length, bufferEnd, scientificExponent);

    double magnitude = 0.0;
    const std::from_chars_result read =
        std::from_chars(buffer.data(), written.ptr, magnitude, std::chars_format::scientific);
    if (read.ec == std::errc::result_out_of_range)
        return leadExponent > 0 ? std::nullopt : std::optional<double>(zero);
    if (read.ec != std::errc{} || read.ptr != written.ptr || !std::isfinite(magnitude))
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

} // namespace tarvenix
