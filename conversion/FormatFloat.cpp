/*
 * Turns a double into report text in three steps: reduce the magnitude to decimal digits, round
 * those to the wanted decimals, and write them in fixed or scientific form. The digits and their
 * exponent travel in one small struct, in which dropped trailing zeros are implied. Zero,
 * infinities and NaN are settled apart from the digit steps. Text goes straight into the caller's
 * fixed buffer, so the limits on digits and decimals also bound its length.
 */
#include "conversion/FormatFloat.h"

#include "conversion/RegionalSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarvenix {

namespace {

// Also the size of the digit array and the largest exponent written in fixed form; the 1e18 bound
// in reduce() must agree with it.
constexpr int kReducedDigits = 18;
constexpr int kScientificDigits = 15;
constexpr int kMaxDecimals = 18;

// |value| as 0.d1d2...d18 x 10^exponent, d1 != 0; fewer digits when the rest are zeros.
struct DecimalDigits {
    std::array<char, kReducedDigits> digits{};
    int count = 0;
    int exponent = 0;

    void dropTrailingZeros()
    {
        while (count > 0 && digits[static_cast<std::size_t>(count - 1)] == '0')
            --count;
    }

    // Keeps the first `keep` digits, adding one in the last kept place when the next digit is
    // 5 or more. Keeping none rounds to "1" one place higher, or to nothing.
    void roundHalfUp(int keep)
    {
        // The first digit lies at least two places below the last kept one, so the value is under
        // a tenth of that place: 0.0004 at 2 decimals gives keep = -3 + 2 = -1.
        if (keep < 0) {
            count = 0;
            return;
        }
        if (keep >= count)
            return;
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        count = keep;
        if (!up) {
            dropTrailingZeros();
            return;
        }
        int i = count - 1;
        // A carry turns trailing nines into zeros, which are simply cut off: 1023.999 at 2
        // decimals keeps 102399, and rounding up leaves 1024 with exponent 4.
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            --i;
        if (i < 0) {
            // Every kept digit was a nine, or none was kept: 999.9 at 0 decimals becomes "1" with
            // exponent 4, that is 1000.
            digits[0] = '1';
            count = 1;
            ++exponent;
            return;
        }
        ++digits[static_cast<std::size_t>(i)];
        count = i + 1;
    }
};

// The exact binary value reduced to 18 significant digits, ties to even. Integers below
// 10^18 already are their digits; every other value goes through the library's exact
// fixed-precision scientific conversion, which rounds ties to even.
DecimalDigits reduce(double magnitude)
{
    DecimalDigits result;
    char text[40];
    // The bound comes before the cast, because converting a double too large for the integer type
    // is undefined.
    if (magnitude < 1e18) {
        const auto integer = static_cast<std::uint64_t>(magnitude);
        if (static_cast<double>(integer) == magnitude) {
            const std::to_chars_result r = std::to_chars(text, text + sizeof text, integer);
            result.count = static_cast<int>(r.ptr - text);
            // Set before the zeros are dropped, so 1200 becomes "12" with exponent 4.
            result.exponent = result.count;
            std::memcpy(result.digits.data(), text, static_cast<std::size_t>(result.count));
            result.dropTrailingZeros();
            return result;
        }
    }

    // d.ddddddddddddddddde[+-]x
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, magnitude,
                                                 std::chars_format::scientific, kReducedDigits - 1);
    result.digits[0] = text[0];
    // Skips the point at text[1]; the 'e' then stands at index 19, the exponent's sign at 20 and
    // its digits from 21.
    std::memcpy(result.digits.data() + 1, text + 2, kReducedDigits - 1);
    result.count = kReducedDigits;
    int power = 0;
    std::from_chars(text + kReducedDigits + 3, r.ptr, power);
    // The sign is read by hand because std::from_chars rejects a '+'. Adding 1 moves the point
    // before the first digit: 5.0e-01 is 0.5 x 10^0.
    result.exponent = (text[kReducedDigits + 2] == '-' ? -power : power) + 1;
    result.dropTrailingZeros();
    return result;
}

// Appends without a bounds check. The longest text is a fixed one of 43 characters: sign, 18
// integer digits, 5 group separators, decimal separator and 18 decimals.
class Writer
{
public:
    explicit Writer(std::span<char, kFormatFloatCapacity> buffer)
        : buffer_(buffer)
    {
    }

    void put(char c) { buffer_[length_++] = c; }
    void put(std::string_view s)
    {
        for (const char c : s)
            put(c);
    }
    std::string_view text() const { return {buffer_.data(), length_}; }

private:
    std::span<char, kFormatFloatCapacity> buffer_;
    std::size_t length_ = 0;
};

// Takes its own copy to round again. That rounding can raise the exponent, so the power is written
// afterwards; it is at least 18 here and needs no sign.
void writeScientific(Writer &out, DecimalDigits number, char decimalSeparator)
{
    number.roundHalfUp(kScientificDigits);
    out.put(number.digits[0]);
    if (number.count > 1) {
        out.put(decimalSeparator);
        out.put(std::string_view(number.digits.data() + 1, static_cast<std::size_t>(number.count - 1)));
    }
    out.put('E');
    char power[8];
    const std::to_chars_result r = std::to_chars(power, power + sizeof power, number.exponent - 1);
    out.put(std::string_view(power, static_cast<std::size_t>(r.ptr - power)));
}

void writeFixed(Writer &out, const DecimalDigits &number, int decimals, char decimalSeparator,
                char thousandsSeparator)
{
    // Places outside the stored digits read as zeros, both before the first digit and after the
    // last. For 0.000977 the exponent is -3, so the decimals start at index -3 with three zeros.
    const auto digitAt = [&number](int i) {
        return i >= 0 && i < number.count ? number.digits[static_cast<std::size_t>(i)] : '0';
    };

    if (number.exponent <= 0) {
        out.put('0');
    } else {
        for (int i = 0; i < number.exponent; ++i) {
            // Counts the integer digits still to come: with 7 of them, separators fall before
            // indexes 1 and 4. The test on i keeps a 6-digit number from starting with one.
            if (i > 0 && (number.exponent - i) % 3 == 0 && thousandsSeparator != '\0')
                out.put(thousandsSeparator);
            out.put(digitAt(i));
        }
    }
    if (decimals > 0) {
        out.put(decimalSeparator);
        for (int i = 0; i < decimals; ++i)
            out.put(digitAt(number.exponent + i));
    }
}

} // namespace

std::string_view FormatFloat(double value, int decimals, char decimalSeparator, char thousandsSeparator,
                             std::span<char, kFormatFloatCapacity> buffer)
{
    Writer out(buffer);
    decimalSeparator = effectiveDecimalSeparator(decimalSeparator);
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    if (std::isnan(value)) {
        out.put("NAN");
        return out.text();
    }
    if (std::isinf(value)) {
        out.put(value < 0 ? "-INF" : "INF");
        return out.text();
    }

    DecimalDigits number;
    if (value != 0.0) {
        number = reduce(std::fabs(value));
        // The exponent counts the digits before the point, so 2.5 at 0 decimals keeps one digit of
        // "25" and becomes 3.
        number.roundHalfUp(number.exponent + decimals);
    }
    // Tested after rounding and before the sign is written, so -0.0004 at 3 decimals gives "0" and
    // not "-0".
    if (number.count == 0) {
        out.put('0');
        return out.text();
    }
    if (std::signbit(value))
        out.put('-');
    // 10^18 has exponent 19 and is the smallest magnitude to take the scientific form.
    if (number.exponent > kReducedDigits)
        writeScientific(out, number, decimalSeparator);
    else
        writeFixed(out, number, decimals, decimalSeparator, thousandsSeparator);
    return out.text();
}

// The text is copied into the string before the local buffer it points into goes away.
std::string FormatFloat(double value, int decimals, char decimalSeparator, char thousandsSeparator)
{
    std::array<char, kFormatFloatCapacity> buffer;
    return std::string(FormatFloat(value, decimals, decimalSeparator, thousandsSeparator, buffer));
}

} // namespace tarvenix
