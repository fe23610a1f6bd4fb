#include "count/ByteCount.h"

#include <algorithm>

namespace tarvenix {

namespace {

__extension__ using Wide = unsigned __int128; // GCC's and Clang's 128-bit integer

} // namespace

double ByteCount::toDouble() const noexcept
{
    // The compiler's conversion of a 128-bit integer rounds once, to nearest.
    return static_cast<double>((static_cast<Wide>(high) << 64) | low);
}

std::string ByteCount::digits() const
{
    Wide value = (static_cast<Wide>(high) << 64) | low;
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

} // namespace tarvenix
