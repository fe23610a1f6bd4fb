/*
 * Does exact arithmetic on a vector of 32-bit limbs, using 64-bit intermediates to hold what
 * overflows a limb. Zero is the empty vector, and the operations that can leave zero limbs at the
 * top end in trim(), because isZero(), bitLength() and compare() rely on that form. The arithmetic
 * works in place and returns the object for chaining, except divideSmall(), which returns the
 * remainder and leaves the quotient in the object.
 */
#include "tests/conversion/BigUnsigned.h"

#include <algorithm>

namespace tarvenix::testing {

BigUnsigned::BigUnsigned(std::uint64_t value)
{
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= 32;
    }
}

BigUnsigned BigUnsigned::fromDecimal(std::string_view digits)
{
    BigUnsigned result;
    // Takes digits from the left, so "120" grows as 1, 12, 120. The characters must be '0' to '9';
    // an empty text gives zero.
    for (const char c : digits)
        result.multiplySmall(10).addSmall(static_cast<std::uint32_t>(c - '0'));
    return result;
}

BigUnsigned BigUnsigned::power(std::uint32_t base, unsigned exponent)
{
    BigUnsigned result(1);
    for (unsigned i = 0; i < exponent; ++i)
        result.multiplySmall(base);
    return result;
}

unsigned BigUnsigned::bitLength() const
{
    if (limbs_.empty())
        return 0;
    // Limbs below the top count in full, the top one up to its highest set bit: 2^32 is stored as
    // {0, 1} and has 32 + 1 = 33 bits.
    unsigned bits = static_cast<unsigned>(limbs_.size() - 1) * 32;
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1)
        ++bits;
    return bits;
}

// Gives the value modulo 2^64; limbs above the second are ignored.
std::uint64_t BigUnsigned::low64() const
{
    std::uint64_t value = 0;
    if (!limbs_.empty())
        value = limbs_[0];
    if (limbs_.size() > 1)
        value |= std::uint64_t{limbs_[1]} << 32;
    return value;
}

std::string BigUnsigned::toDecimal() const
{
    if (isZero())
        return "0";
    BigUnsigned rest = *this;
    std::string reversed;
    while (!rest.isZero()) {
        // Splits off nine decimal digits at a time, lowest first: 1234567890 gives the chunk
        // 234567890, then 1. The last chunk is padded to nine digits too, and the loop further
        // down strips those zeros.
        std::uint32_t chunk = rest.divideSmall(1000000000);
        for (int i = 0; i < 9; ++i) {
            reversed.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    while (reversed.size() > 1 && reversed.back() == '0')
        reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
}

BigUnsigned& BigUnsigned::multiplySmall(std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0)
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    // A factor of zero clears each limb, which trim() turns back into the empty vector.
    trim();
    return *this;
}

BigUnsigned& BigUnsigned::addSmall(std::uint32_t addend)
{
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == limbs_.size())
            limbs_.push_back(0);
        const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    return *this;
}

BigUnsigned& BigUnsigned::shiftLeft(unsigned bits)
{
    // Inserting limbs into zero would leave it non-empty, and isZero() would then be false.
    if (isZero())
        return *this;
    const unsigned whole = bits / 32;
    const unsigned part = bits % 32;
    // A shift by whole limbs skips this step, since shifting a 32-bit limb right by 32 is
    // undefined. Shifting 1 by 33 makes the limb 2 here and puts one zero limb below it.
    if (part != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - part);
            limb = (limb << part) | carry;
            carry = next;
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
    return *this;
}

BigUnsigned& BigUnsigned::subtract(const BigUnsigned& smaller)
{
    // The argument must not exceed this number, as a borrow left after the top limb is dropped.
    // For {0, 1} minus {1}, the low limb becomes 0xFFFFFFFF with a borrow, the high one 0, which
    // is trimmed.
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::int64_t difference = std::int64_t{limbs_[i]} - borrow
            - (i < smaller.limbs_.size() ? std::int64_t{smaller.limbs_[i]} : 0);
        borrow = difference < 0 ? 1 : 0;
        if (difference < 0)
            difference += std::int64_t{1} << 32;
        limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    trim();
    return *this;
}

BigUnsigned& BigUnsigned::multiply(const BigUnsigned& other)
{
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // Cannot overflow: the largest product plus two largest limbs is exactly 2^64 - 1.
            const std::uint64_t sum = std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
        // Earlier rows have not reached this limb, so the carry is stored, not added.
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
    return *this;
}

std::uint32_t BigUnsigned::divideSmall(std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        // The remainder stays below the divisor, which must not be zero, so each quotient fits in
        // one limb.
        const std::uint64_t current = (remainder << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

int compare(const BigUnsigned& a, const BigUnsigned& b)
{
    // With no zero limbs at the top, the longer number is the larger one.
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

void BigUnsigned::trim()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

} // namespace tarvenix::testing
