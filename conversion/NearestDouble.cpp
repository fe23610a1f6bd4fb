#include "conversion/NearestDouble.h"

#include <algorithm>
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
// stays correct while the library never sees more than this many digits.
constexpr std::size_t keptDigits = 800;

// 0.d1d2... x 10^e with d1 != 0 is at least 10^309 > the largest double when e > 309, and
// below 10^-325 < half the smallest subnormal when e < -324.
constexpr long long overflowExponent = 309;
constexpr long long underflowExponent = -324;

} // namespace

std::optional<double> nearestDouble(const DecimalNumber& number)
{
    const double zero = number.negative ? -0.0 : 0.0;
    const std::size_t significant = number.integerDigits.size() + number.fractionDigits.size();
    if (significant == 0)
        return zero;
    if (number.exponent > overflowExponent)
        return std::nullopt;
    if (number.exponent < underflowExponent)
        return zero;

    // d1...dk[1]e<exponent>: the bounded text that std::from_chars rounds.
    std::array<char, keptDigits + 1 + 24> buffer{};
    std::size_t length = 0;
    for (const std::string_view part : {number.integerDigits, number.fractionDigits}) {
        const std::size_t copied = std::min(part.size(), keptDigits - length);
        part.copy(buffer.data() + length, copied);
        length += copied;
    }
    if (significant > length)
        buffer[length++] = '1';

    buffer[length++] = 'e';
    const long long scientificExponent = number.exponent - static_cast<long long>(length - 1);
    char* const bufferEnd = buffer.data() + buffer.size();
    const std::to_chars_result written = std::to_chars(buffer.data() + length, bufferEnd, scientificExponent);

    double magnitude = 0.0;
    const std::from_chars_result read =
        std::from_chars(buffer.data(), written.ptr, magnitude, std::chars_format::scientific);
    if (read.ec == std::errc::result_out_of_range)
        return number.exponent > 0 ? std::nullopt : std::optional<double>(zero);
    if (read.ec != std::errc{} || read.ptr != written.ptr || !std::isfinite(magnitude))
        return std::nullopt;
    return number.negative ? -magnitude : magnitude;
}

} // namespace tarvenix
