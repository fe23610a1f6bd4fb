#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvenix::testing {

// Doubles are compared by their bits, so that -0.0 and 0.0 differ.
inline std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

inline std::optional<std::uint64_t> bitsOf(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return bitsOf(*value);
}

// One row of a reading table.
struct Reading {
    const char* name;
    std::string text;
    char decimalSeparator;
    std::optional<std::uint64_t> bits; // of the expected double; nullopt: fails
};

} // namespace tarvenix::testing
