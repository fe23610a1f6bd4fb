#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenix::testing {

// An unbounded unsigned integer for the exact reference of the tests: plain schoolbook
// arithmetic on 32-bit limbs, no floating point anywhere.
class BigUnsigned {
public:
    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    static BigUnsigned fromDecimal(std::string_view digits);
    static BigUnsigned power(std::uint32_t base, unsigned exponent);

    bool isZero() const { return limbs_.empty(); }
    unsigned bitLength() const;
    std::uint64_t low64() const;
    std::string toDecimal() const;

    BigUnsigned& multiplySmall(std::uint32_t factor);
    BigUnsigned& addSmall(std::uint32_t addend);
    BigUnsigned& shiftLeft(unsigned bits);
    BigUnsigned& subtract(const BigUnsigned& smaller);
    BigUnsigned& multiply(const BigUnsigned& other);
    std::uint32_t divideSmall(std::uint32_t divisor);

    friend int compare(const BigUnsigned& a, const BigUnsigned& b);
    friend bool operator<(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) < 0; }
    friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) == 0; }

private:
    void trim();

    std::vector<std::uint32_t> limbs_; // least significant first, no leading zero limbs
};

} // namespace tarvenix::testing
