/*
 * Reads a number's text in one pass from left to right, then trims the digit runs to their
 * significant part. A cursor takes each optional piece in turn and stays where it is when the
 * piece is absent, so the order of the takes is the grammar. Digits are not copied: the result
 * holds views into the caller's text, which must outlive it.
 */
#include "conversion/DecimalNumber.h"

#include <cstddef>

namespace tarvenix {

namespace {

// Reading position in the text; every take* moves past what it returns.
class Cursor {
public:
    // pos_ moves past a character only after an atEnd() check, so it cannot exceed the size of the
    // text.
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }

    bool take(char c)
    {
        if (atEnd() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    void skipBlanks()
    {
        while (take(' ')) {
        }
    }

    // '+', '-', or '\0' when no sign stands here.
    char takeSign()
    {
        for (const char sign : {'+', '-'}) {
            if (take(sign))
                return sign;
        }
        return '\0';
    }

    std::optional<int> takeDigit()
    {
        if (atEnd() || text_[pos_] < '0' || text_[pos_] > '9')
            return std::nullopt;
        return text_[pos_++] - '0';
    }

    std::string_view takeDigits()
    {
        const std::size_t begin = pos_;
        // Tests whether a digit was taken, not its value, so a '0' does not end the run.
        while (takeDigit()) {
        }
        return text_.substr(begin, pos_ - begin);
    }

    // [(E|e) [+|-] digits], digits taken while the value so far is below 500.
    int takeExponent()
    {
        if (!take('e') && !take('E'))
            return 0;
        const bool negative = takeSign() == '-';
        int exponent = 0;
        // The bound is checked before each digit: 499 can still grow to 4999, while "5000" stops
        // at 500 and leaves a '0' that makes the scan fail.
        while (exponent < 500) {
            const std::optional<int> digit = takeDigit();
            if (!digit)
                break;
            exponent = exponent * 10 + *digit;
        }
        return negative ? -exponent : exponent;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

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
        // All digits are zeros: the sign is kept, and the written exponent is dropped, so "0e7"
        // has exponent 0.
        if (fractionZeros == std::string_view::npos)
            return number;
        fractionDigits.remove_prefix(fractionZeros);
        // For "0,0012" pointExponent is 1; the integer zero and two fraction zeros take it to -2.
        number.exponent = pointExponent - static_cast<long long>(integerDigits.size() + fractionZeros);
        integerDigits = {};
    }

    const std::size_t lastFraction = fractionDigits.find_last_not_of('0');
    if (lastFraction != std::string_view::npos) {
        // Integer digits keep their trailing zeros here, since they now stand between significant
        // digits: "100,5" keeps "100".
        fractionDigits = fractionDigits.substr(0, lastFraction + 1);
    } else {
        fractionDigits = {};
        // Trailing zeros go without touching the exponent, which counts from the first digit:
        // "1200,00" becomes "12" with exponent 4. A nonzero integer digit is certain here, so the
        // search finds one.
        integerDigits = integerDigits.substr(0, integerDigits.find_last_not_of('0') + 1);
    }
    number.integerDigits = integerDigits;
    number.fractionDigits = fractionDigits;
    return number;
}

} // namespace

std::optional<DecimalNumber> scanDecimalNumber(std::string_view text, char decimalSeparator)
{
    Cursor in(text);
    in.skipBlanks();
    const bool negative = in.takeSign() == '-';
    const std::string_view integerDigits = in.takeDigits();
    const bool separator = in.take(decimalSeparator);
    const std::string_view fractionDigits = separator ? in.takeDigits() : std::string_view();
    if (integerDigits.empty() && !separator)
        return std::nullopt;
    const int exponent = in.takeExponent();
    in.skipBlanks();
    // Catches whatever the takes left behind, such as a second separator or an unread exponent
    // digit.
    if (!in.atEnd())
        return std::nullopt;
    return significantDigits(negative, integerDigits, fractionDigits, exponent);
}

} // namespace tarvenix
