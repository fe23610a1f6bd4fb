/*
 * Checks scanDecimalNumber() with a table of texts and expected results, then with one very long
 * text. For the table, scan() copies the result into a Scanned, which can be compared and printed,
 * and passes a failure on as nullopt. A result reads as 0.digits times ten to the exponent, so
 * "1200" is the digits 12 with exponent 4. Zero has no digits and exponent 0, but keeps its sign.
 */
#include "conversion/StrToFloat.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tarvenix {
namespace {

// What a scan gives, in a form a table can hold: the significant digits of both sides of the
// separator run together.
struct Scanned {
    bool negative;
    std::string digits;
    // Counts from a point placed before the first digit: "0,0012" is 0.12 times ten to the -2, so
    // it holds -2.
    long long exponent;

    // The sign takes part in the comparison, so a row expecting negative zero fails on a plain
    // zero.
    friend bool operator==(const Scanned &, const Scanned &) = default;
    // GoogleTest prints a mismatch through this operator, for example +0.12e4 for "1200"; without
    // it the message would not show the number in readable form.
    friend std::ostream &operator<<(std::ostream &out, const Scanned &s)
    {
        return out << (s.negative ? "-" : "+") << "0." << s.digits << "e" << s.exponent;
    }
};

std::optional<Scanned> scan(std::string_view text, char decimalSeparator)
{
    const std::optional<DecimalNumber> number = scanDecimalNumber(text, decimalSeparator);
    if (!number)
        return std::nullopt;
    // The digits are copied out of the views, so the result does not depend on the text staying
    // alive. Where the separator stood survives just in the exponent: "10,05" gives 1005 with
    // exponent 2.
    return Scanned{number->negative, std::string(number->integerDigits) + std::string(number->fractionDigits),
                   number->exponent};
}

struct Row {
    const char *name;
    // A view with its own length, because some rows hold a nul inside the text, where a C string
    // would end.
    std::string_view text;
    char decimalSeparator;
    std::optional<Scanned> scanned; // nullopt: the syntax does not match
};

// Lets a row of the table state its outcome as a word; it converts to an empty optional.
constexpr auto fails = std::nullopt;

// The examples of the header, then every step of the syntax.
TEST(ScanDecimalNumber, Syntax)
{
    //                                              text              sep     negative digits  exponent
    const Row rows[] = {
        {"header: blanks, sign, zeros, exponent", "  -012,50e3 ", ',', Scanned{true, "125", 5}},
        {"header: zero with decimals", "0,000", ',', Scanned{false, "", 0}},
        {"header: zeros after the separator", "0,0012", ',', Scanned{false, "12", -2}},
        {"header: trailing integer zeros", "1200", ',', Scanned{false, "12", 4}},
        {"header: blank before the exponent", "1 e3", ',', fails},
        {"plain integer", "7", ',', Scanned{false, "7", 1}},
        {"plus sign", "+5", ',', Scanned{false, "5", 1}},
        {"zeros inside are kept", "10,05", ',', Scanned{false, "1005", 2}},
        {"lone separator is zero", ",", ',', Scanned{false, "", 0}},
        {"signed lone separator is negative zero", "-,", ',', Scanned{true, "", 0}},
        {"negative zero", "-0", ',', Scanned{true, "", 0}},
        {"separator then exponent", ",e5", ',', Scanned{false, "", 0}},
        {"exponent without digits", "1e", ',', Scanned{false, "1", 1}},
        {"exponent sign without digits", "1e-", ',', Scanned{false, "1", 1}},
        {"capital exponent with sign", "1E+3", ',', Scanned{false, "1", 4}},
        {"negative exponent", "25e-3", ',', Scanned{false, "25", -1}},
        {"exponent reaches 500 at the last digit", "1e4999", ',', Scanned{false, "1", 5000}},
        {"exponent leading zeros", "1e0000000000000000000000003", ',', Scanned{false, "1", 4}},
        {"exponent digit left over after 500", "1e5000", ',', fails},
        {"exponent digit left over after 499x", "1e49999", ',', fails},
        {"trailing blanks", "5   ", ',', Scanned{false, "5", 1}},
        {"empty", "", ',', fails},
        {"blanks only", "   ", ',', fails},
        {"lone sign", "+", ',', fails},
        {"exponent alone", "e3", ',', fails},
        {"sign then exponent", "-e5", ',', fails},
        {"two signs", "+-1", ',', fails},
        {"two exponent signs", "1e+-3", ',', fails},
        {"blank after the sign", "- 5", ',', fails},
        {"leading tab", "\t1", ',', fails},
        {"trailing tab", "1\t", ',', fails},
        {"no-break space",
         "\xA0"
         "1",
         ',', fails},
        {"thousands separator", "1.000", ',', fails},
        {"second separator", "1,2,3", ',', fails},
        {"embedded nul", std::string_view("1\0", 2), ',', fails},
        {"point separator", "2.5", '.', Scanned{false, "25", 1}},
        {"nul separator is taken as it is",
         std::string_view("2\0"
                          "5",
                          3),
         '\0', Scanned{false, "25", 1}},
        {"point is no nul separator", "2.5", '\0', fails},
        {"blank separator between digits", " 2 5 ", ' ', Scanned{false, "25", 1}},
        {"blank separator after the sign", "- 5", ' ', Scanned{true, "5", 0}},
        {"exponent letter as separator", "1e5", 'e', Scanned{false, "15", 1}},
        {"capital exponent beside letter separator", "1e5E2", 'e', Scanned{false, "15", 3}},
        {"sign as separator after a sign", "++3", '+', Scanned{false, "3", 0}},
        {"digit separator is read as a digit", "152", '5', Scanned{false, "152", 3}},
    };
    // Two groups of rows need care when the syntax changes. An exponent takes no further digit
    // once its value has reached 500: 4999 passes because 499 is still below that before the last
    // digit, while 5000 leaves a digit over and fails. And a separator may clash with another
    // role: with 'e' as separator, "1e5" is 1.5, digits 15 and exponent 1, but with '5' the text
    // "152" stays three digits.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // EXPECT, not ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(scan(row.text, row.decimalSeparator), row.scanned);
    }
}

// The views point into the text, so a scan of any length allocates nothing.
TEST(ScanDecimalNumber, DigitsPointIntoTheText)
{
    const std::string text = "  00" + std::string(100000, '7') + ",5" + std::string(100000, '0') + "  ";
    const std::optional<DecimalNumber> number = scanDecimalNumber(text, ',');
    ASSERT_TRUE(number);
    // Equal addresses show that the view refers to the text itself, not to a copy. The offset 4
    // skips two blanks and two leading zeros.
    EXPECT_EQ(number->integerDigits.data(), text.data() + 4);
    EXPECT_EQ(number->integerDigits.size(), 100000u);
    // The 100000 zeros after the 5 are dropped, while the exponent still counts the 100000 digits
    // before the separator.
    EXPECT_EQ(number->fractionDigits, "5");
    EXPECT_EQ(number->exponent, 100000);
}

} // namespace
} // namespace tarvenix
