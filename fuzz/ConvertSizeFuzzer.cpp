// Feeds arbitrary bytes to ConvertSize and compares every outcome with the exact reference,
// and every reading with the reference's and with strtod's.
//
// Input: byte 0 picks the unit (low bits) and the explanation (bit 7), bytes 1 and 2 are the
// decimal and thousands separators, the rest is the entry text. Shorter inputs use defaults.

#include "conversion/SizeConversion.h"
#include "conversion/StrToFloat.h"
#include "tests/reference/ExactReference.h"

#include <bit>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using tarvenix::ConversionOutcome;
using tarvenix::RegionalSettings;
using tarvenix::Unit;
namespace reference = tarvenix::testing::ExactReference;

// Aborts instead of returning, so that the fuzzer stops and keeps the input as a crash.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// Bits are compared in place of values because 0.0 == -0.0 would hide a wrong sign and a NaN is
// unequal even to itself. An absent value stays distinct from any number.
std::optional<std::uint64_t> bitsOf(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return std::bit_cast<std::uint64_t>(*value);
}

void print(const char *title, const ConversionOutcome &outcome)
{
    std::fprintf(stderr, "%s: valid %d, summary \"%s\"\n", title, outcome.valid ? 1 : 0,
                 outcome.summary.c_str());
    for (const std::string &line : outcome.report)
        std::fprintf(stderr, "  \"%s\"\n", line.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::uint8_t control = size > 0 ? data[0] : 0;
    // The remainder keeps the unit in 0 to 4: control 0x87 gives 7 % 5 = 2, with the explanation
    // on.
    const auto unit = static_cast<Unit>((control & 0x7F) % 5);
    const bool showExplanation = (control & 0x80) != 0;
    RegionalSettings settings;
    if (size > 1)
        settings.decimalSeparator = input[1];
    if (size > 2)
        settings.thousandsSeparator = input[2];
    // substr throws when it starts past the end, as it would for an input of one byte.
    const std::string_view entry = size > 3 ? input.substr(3) : std::string_view();

    // These flags stay set until cleared, so whatever was raised earlier must go before the two
    // calls under test.
    std::feclearexcept(FE_ALL_EXCEPT);
    const ConversionOutcome outcome = tarvenix::ConvertSize(entry, unit, showExplanation, settings);
    const std::optional<double> read = tarvenix::StrToFloat(entry, settings.decimalSeparator);
    // Tested before the reference runs, so that flags raised by its own arithmetic do not count.
    // Inexact and underflow results are allowed.
    require(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO) == 0, "floating-point fault raised");

    const std::optional<std::uint64_t> expectedRead = bitsOf(
        reference::readNumber(entry, settings.decimalSeparator));
    // The reference is held against strtod first; a failure here points at the reference, not at
    // StrToFloat.
    require(bitsOf(reference::readNumberWithStrtod(entry, settings.decimalSeparator)) == expectedRead,
            "the reference reads as strtod does");
    require(bitsOf(read) == expectedRead, "StrToFloat reads as the reference does");

    const ConversionOutcome expected = reference::convertSize(entry, unit, showExplanation, settings);
    // Both outcomes are printed before the abort, since require() reports just its own message.
    if (outcome.valid != expected.valid || outcome.report != expected.report ||
        outcome.summary != expected.summary) {
        print("ConvertSize", outcome);
        print("reference", expected);
        require(false, "ConvertSize gives the reference's outcome");
    }
    return 0;
}
