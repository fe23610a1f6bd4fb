#pragma once

#include <cstdint>
#include <string>

namespace tarvenix {

// A number of bytes that does not wrap: files' sizes add up beyond 2^64 (three sparse files of
// 2^63 - 1 bytes each), so the count is high * 2^64 + low.
//
//   ByteCount total;  total.add(UINT64_MAX);  total.add(1);   -> {high 1, low 0}
//   total.digits()                                           -> "18446744073709551616"
//   total.toDouble()                                         -> 18446744073709551616.0
struct ByteCount {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    void add(std::uint64_t bytes) noexcept
    {
        low += bytes;
        high += low < bytes ? 1 : 0;
    }
    // Decimal digits, nothing else: "0", "1024".
    std::string digits() const;
    // The nearest double, ties to even, as reading digits() would give it.
    double toDouble() const noexcept;
    friend bool operator==(const ByteCount &, const ByteCount &) = default;
};

} // namespace tarvenix
