/*
 * Splits a number entry into sign, digit strings and exponent, without computing its value.
 * readEntryParts walks the text one character at a time: the current Place selects a row of the
 * rules table, the first step whose Kind fits the character gives the next Place, and record keeps
 * signs and digits on the way. An entry is refused when no step fits, when it stops in a place
 * that may not end, or when its exponent is too long.
 */
#include "tests/reference/EntrySyntax.h"

#include <gmpxx.h>

#include <array>
#include <initializer_list>

namespace tarvenix::testing {

namespace {

// The value of each enumerator is its row in the rules table, so the order here and there must
// stay the same.
enum class Place {
    BeforeNumber,
    AfterSign,
    Integer,
    Fraction,
    ExponentMark,
    ExponentSign,
    Exponent,
    AfterNumber
};
// Kinds may overlap, because the decimal separator can be any character; the order of the steps
// decides which kind wins.
enum class Kind { Blank, Sign, Digit, Separator, ExponentLetter };

struct Step {
    Kind kind;
    Place to;
};

// Must stay an aggregate: that is what keeps the arrays behind the step lists alive as long as the
// table itself.
struct PlaceRule {
    bool mayEnd;
    std::initializer_list<Step> steps; // tried in this order
};

// Indexed by Place.
const std::array<PlaceRule, 8> rules = {{
    /* BeforeNumber */ {false,
                        {{Kind::Blank, Place::BeforeNumber},
                         {Kind::Sign, Place::AfterSign},
                         {Kind::Digit, Place::Integer},
                         {Kind::Separator, Place::Fraction}}},
    /* AfterSign    */ {false, {{Kind::Digit, Place::Integer}, {Kind::Separator, Place::Fraction}}},
    /* Integer      */
    {true,
     {{Kind::Digit, Place::Integer},
      {Kind::Separator, Place::Fraction},
      {Kind::ExponentLetter, Place::ExponentMark},
      {Kind::Blank, Place::AfterNumber}}},
    /* Fraction     */
    {true,
     {{Kind::Digit, Place::Fraction},
      {Kind::ExponentLetter, Place::ExponentMark},
      {Kind::Blank, Place::AfterNumber}}},
    /* ExponentMark */
    {true,
     {{Kind::Sign, Place::ExponentSign}, {Kind::Digit, Place::Exponent}, {Kind::Blank, Place::AfterNumber}}},
    /* ExponentSign */ {true, {{Kind::Digit, Place::Exponent}, {Kind::Blank, Place::AfterNumber}}},
    /* Exponent     */ {true, {{Kind::Digit, Place::Exponent}, {Kind::Blank, Place::AfterNumber}}},
    /* AfterNumber  */ {true, {{Kind::Blank, Place::AfterNumber}}},
}};

// Plain comparisons, so neither the locale nor the sign of char affects the result.
bool isOfKind(char c, Kind kind, char decimalSeparator)
{
    switch (kind) {
    case Kind::Blank:
        return c == ' ';
    case Kind::Sign:
        return c == '+' || c == '-';
    case Kind::Digit:
        return c >= '0' && c <= '9';
    case Kind::Separator:
        return c == decimalSeparator;
    case Kind::ExponentLetter:
        return c == 'e' || c == 'E';
    }
    return false;
}

// Keeps a sign or a digit taken on the way into `to`.
void record(EntryParts &parts, Place to, char c)
{
    switch (to) {
    case Place::AfterSign:
        parts.negative = c == '-';
        break;
    case Place::ExponentSign:
        parts.negativeExponent = c == '-';
        break;
    case Place::Integer:
        parts.integerDigits += c;
        break;
    case Place::Fraction:
        parts.fractionDigits += c;
        break;
    case Place::Exponent:
        parts.exponentDigits += c;
        break;
    default:
        break;
    }
}

} // namespace

// With ',' as separator, "," alone is accepted with no digits at all and "5E-" with an empty
// exponent, while "", "+" and "1 2" are refused.
std::optional<EntryParts> readEntryParts(std::string_view text, char decimalSeparator)
{
    EntryParts parts;
    Place place = Place::BeforeNumber;
    for (const char c : text) {
        const PlaceRule &rule = rules[static_cast<std::size_t>(place)];
        const Step *taken = nullptr;
        for (const Step &step : rule.steps) {
            if (isOfKind(c, step.kind, decimalSeparator)) {
                taken = &step;
                break;
            }
        }
        if (!taken)
            return std::nullopt;
        // The step by a separator also leads to Fraction, so without this test the separator would
        // end up among the fraction digits.
        if (taken->kind == Kind::Sign || taken->kind == Kind::Digit)
            record(parts, taken->to, c);
        place = taken->to;
    }
    if (!rules[static_cast<std::size_t>(place)].mayEnd)
        return std::nullopt;

    const std::string &exponent = parts.exponentDigits;
    // "1E4999" passes, as 499 is below 500; "1E5000" is refused. GMP does the comparison because
    // the digits may be more than a built-in integer holds.
    if (exponent.size() >= 2 && mpz_class(exponent.substr(0, exponent.size() - 1), 10) >= 500)
        return std::nullopt;
    return parts;
}

} // namespace tarvenix::testing
