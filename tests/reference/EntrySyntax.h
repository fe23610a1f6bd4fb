#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvenix::testing {

// The parts of a number entry as the reading rules find them, before any value is given to it.
struct EntryParts {
    bool negative = false;
    std::string integerDigits; // as written, leading zeros included; may be empty
    std::string fractionDigits; // as written after the separator; may be empty
    bool negativeExponent = false;
    std::string exponentDigits; // as written after "E"/"e" and its sign; may be empty
};

// Reads an entry with an automaton whose states are the places of the rules (before the
// number, after the sign, in the integer digits, ...). Each state tries its character classes
// in the order the rules give them, so a separator that is also a blank, a sign, a digit or an
// exponent letter is taken where the rules take it first. The stop of the exponent at 500 is
// checked afterwards on the whole exponent as written: the reading stops taking digits once the
// value so far is 500 or more, so it takes them all exactly when the value without its last
// digit is below 500.
//
// decimalSeparator is taken as it is (a NUL is a NUL). nullopt: no reading of the whole text.
std::optional<EntryParts> readEntryParts(std::string_view text, char decimalSeparator);

} // namespace tarvenix::testing
