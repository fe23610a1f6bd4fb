/*
 * Two tables of entries and two templates that run them through a conversion function given by the
 * caller, so that different implementations are held to the same results. Rows in examples must
 * convert, and their whole report and summary are compared as text. Rows in failures must be
 * refused with an empty report and one fixed summary. The function takes the entry, the unit, the
 * explanation flag and the settings in that order, and its result must convert to
 * ConversionOutcome. Texts are compared byte for byte, with characters beyond ASCII held as single
 * bytes.
 */
#pragma once

// The tables of conversions that the tests run through ConvertSize and through the exact
// reference alike. Separators are Spanish unless a row says otherwise.

#include "conversion/SizeConversion.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenix::testing {

// The decimal separator comes first, the thousands separator second. With this pair "1,5" is one
// and a half, while "1.000" is refused: the point groups digits in the report but has no place in
// an entry.
inline constexpr RegionalSettings spanish{',', '.'};
// The same two characters with their roles swapped, so one entry can have opposite outcomes: "1,5"
// converts with spanish and is refused here, and "1.5" the other way round.
inline constexpr RegionalSettings english{'.', ','};
// A NUL as thousands separator means no grouping at all: 1234567 bytes are reported as "1234567
// Bytes son:", with no NUL written between the digits.
inline constexpr RegionalSettings ungrouped{',', '\0'};
// 0xA0 is the no-break space in Latin-1, one char like the other separators. Literals with digits
// after it are broken behind the escape, because a hex escape takes in all the hex digits that
// follow: "\xA0234" would be a single escape, out of range for a char.
inline constexpr RegionalSettings noBreakSpace{',', '\xA0'};
// A NUL as decimal separator works as a point, both in reading and in writing: "1.5" is accepted
// and reported as "1.500 Kilobytes (KB)", while "1,5" is refused, the comma being the thousands
// separator here.
inline constexpr RegionalSettings nulDecimal{'\0', ','};

// The accented letters are the single bytes 0xFA and 0xE1, as in Latin-1. Saving them as UTF-8
// would make two bytes of each, and the comparison with the summary would fail.
inline const std::string invalidSummary = "Introduzca un n\xFA"
                                          "mero v\xE1"
                                          "lido";

// An entry that must convert, with all that is expected of it. The views refer to string literals
// and own nothing, so a row must not be built from a temporary std::string.
struct Example {
    const char *name;
    // The entry becomes a double before it is scaled, which some rows depend on. Just below 10^18
    // doubles are 128 apart, so 999999999999999999 is read as 10^18 and its bytes appear as
    // "1E18". 999999999999999872 is itself a double and keeps the grouped pattern.
    std::string_view entry;
    Unit unit;
    RegionalSettings settings;
    // Kilobytes have 3 decimals, megabytes 6, gigabytes 9 and terabytes 12. For one kilobyte the
    // megabytes are 1024 / 1048576 = 0.0009765625, written "0,000977". A value that rounds to zero
    // at its decimals is a bare "0", without a sign, and very large values change to scientific
    // form.
    std::array<std::string_view, 5> lines; // report lines 1, 3, 4, 5 and 6; line 2 is always empty
    // The unit is chosen from the size before rounding: 1048575 bytes are less than a megabyte, so
    // they are shown in kilobytes, and 1023.999 then rounds to "1.024,00 KB" instead of turning
    // into "1,00 MB". Negative sizes stay in bytes, as -0,5 kilobytes give "-512 Bytes".
    std::string_view summary;

    // The whole report, line 2 included.
    std::vector<std::string> report() const
    {
        // The empty second line moves the later ones by one: lines[1], the kilobytes, is element 2
        // of the result. The conversions to std::string are spelled out because a string_view does
        // not convert to it implicitly.
        return {std::string(lines[0]), "",
                std::string(lines[1]), std::string(lines[2]),
                std::string(lines[3]), std::string(lines[4])};
    }
};

// The worked examples of the conversion, then further edges.
inline const Example examples[] = {
    {"one byte",
     "1",
     Unit::Bytes,
     spanish,
     {"1 Bytes son:", "0,001 Kilobytes (KB)", "0,000001 Megabytes (MB)", "0,000000001 Gigabytes (GB)",
      "0,000000000001 Terabytes (TB)"},
     "1 Bytes"},
    {"one kilobyte",
     "1",
     Unit::Kilobytes,
     spanish,
     {"1.024 Bytes son:", "1,000 Kilobytes (KB)", "0,000977 Megabytes (MB)", "0,000000954 Gigabytes (GB)",
      "0,000000000931 Terabytes (TB)"},
     "1,00 KB"},
    {"one kilobyte in english",
     "1",
     Unit::Kilobytes,
     english,
     {"1,024 Bytes son:", "1.000 Kilobytes (KB)", "0.000977 Megabytes (MB)", "0.000000954 Gigabytes (GB)",
      "0.000000000931 Terabytes (TB)"},
     "1.00 KB"},
    {"one terabyte",
     "1",
     Unit::Terabytes,
     spanish,
     {"1.099.511.627.776 Bytes son:", "1.073.741.824,000 Kilobytes (KB)", "1.048.576,000000 Megabytes (MB)",
      "1.024,000000000 Gigabytes (GB)", "1,000000000000 Terabytes (TB)"},
     "1,00 TB"},
    {"decimal kilobytes",
     "1,5",
     Unit::Kilobytes,
     spanish,
     {"1.536 Bytes son:", "1,500 Kilobytes (KB)", "0,001465 Megabytes (MB)", "0,000001431 Gigabytes (GB)",
      "0,000000001397 Terabytes (TB)"},
     "1,50 KB"},
    {"blanks around megabytes",
     "  12,5  ",
     Unit::Megabytes,
     spanish,
     {"13.107.200 Bytes son:", "12.800,000 Kilobytes (KB)", "12,500000 Megabytes (MB)",
      "0,012207031 Gigabytes (GB)", "0,000011920929 Terabytes (TB)"},
     "12,50 MB"},
    {"zero",
     "0",
     Unit::Bytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"negative kilobyte",
     "-1",
     Unit::Kilobytes,
     spanish,
     {"-1.024 Bytes son:", "-1,000 Kilobytes (KB)", "-0,000977 Megabytes (MB)", "-0,000000954 Gigabytes (GB)",
      "-0,000000000931 Terabytes (TB)"},
     "-1.024 Bytes"},
    {"half rounds away from zero",
     "2,5",
     Unit::Bytes,
     spanish,
     {"3 Bytes son:", "0,002 Kilobytes (KB)", "0,000002 Megabytes (MB)", "0,000000002 Gigabytes (GB)",
      "0,000000000002 Terabytes (TB)"},
     "3 Bytes"},
    {"rounds to zero everywhere",
     "0,0004",
     Unit::Kilobytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"summary unit chosen before rounding",
     "1048575",
     Unit::Bytes,
     spanish,
     {"1.048.575 Bytes son:", "1.023,999 Kilobytes (KB)", "0,999999 Megabytes (MB)",
      "0,000976562 Gigabytes (GB)", "0,000000953673 Terabytes (TB)"},
     "1.024,00 KB"},
    {"bytes from 10^18 in scientific form",
     "1000000",
     Unit::Terabytes,
     spanish,
     {"1,099511627776E18 Bytes son:", "1.073.741.824.000.000,000 Kilobytes (KB)",
      "1.048.576.000.000,000000 Megabytes (MB)", "1.024.000.000,000000000 Gigabytes (GB)",
      "1.000.000,000000000000 Terabytes (TB)"},
     "1.000.000,00 TB"},
    {"eighteen nines read as 10^18",
     "999999999999999999",
     Unit::Bytes,
     spanish,
     {"1E18 Bytes son:", "976.562.500.000.000,000 Kilobytes (KB)", "953.674.316.406,250000 Megabytes (MB)",
      "931.322.574,615478516 Gigabytes (GB)", "909.494,701772928238 Terabytes (TB)"},
     "909.494,70 TB"},
    {"scientific everywhere",
     "1e300",
     Unit::Bytes,
     spanish,
     {"1E300 Bytes son:", "9,765625E296 Kilobytes (KB)", "9,5367431640625E293 Megabytes (MB)",
      "9,31322574615479E290 Gigabytes (GB)", "9,09494701772928E287 Terabytes (TB)"},
     "9,09494701772928E287 TB"},
    {"no thousands separator",
     "1234567",
     Unit::Bytes,
     ungrouped,
     {"1234567 Bytes son:", "1205,632 Kilobytes (KB)", "1,177375 Megabytes (MB)",
      "0,001149780 Gigabytes (GB)", "0,000001122832 Terabytes (TB)"},
     "1,18 MB"},
    {"plus sign",
     "+5",
     Unit::Bytes,
     spanish,
     {"5 Bytes son:", "0,005 Kilobytes (KB)", "0,000005 Megabytes (MB)", "0,000000005 Gigabytes (GB)",
      "0,000000000005 Terabytes (TB)"},
     "5 Bytes"},
    {"exponent without digits",
     "1e",
     Unit::Bytes,
     spanish,
     {"1 Bytes son:", "0,001 Kilobytes (KB)", "0,000001 Megabytes (MB)", "0,000000001 Gigabytes (GB)",
      "0,000000000001 Terabytes (TB)"},
     "1 Bytes"},
    {"signed capital exponent",
     "1E+3",
     Unit::Bytes,
     spanish,
     {"1.000 Bytes son:", "0,977 Kilobytes (KB)", "0,000954 Megabytes (MB)", "0,000000931 Gigabytes (GB)",
      "0,000000000909 Terabytes (TB)"},
     "1.000 Bytes"},
    {"small exponent",
     "1e3",
     Unit::Kilobytes,
     spanish,
     {"1.024.000 Bytes son:", "1.000,000 Kilobytes (KB)", "0,976563 Megabytes (MB)",
      "0,000953674 Gigabytes (GB)", "0,000000931323 Terabytes (TB)"},
     "1.000,00 KB"},
    {"lone decimal separator",
     ",",
     Unit::Bytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"negative zero separator",
     "-,",
     Unit::Terabytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"negative zero",
     "-0",
     Unit::Gigabytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"underflow is zero",
     "1e-400",
     Unit::Bytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"largest terabytes",
     "1e296",
     Unit::Terabytes,
     spanish,
     {"1,099511627776E308 Bytes son:", "1,073741824E305 Kilobytes (KB)", "1,048576E302 Megabytes (MB)",
      "1,024E299 Gigabytes (GB)", "1E296 Terabytes (TB)"},
     "1E296 TB"},
    {"negative sizes summarise in bytes",
     "-0,5",
     Unit::Kilobytes,
     spanish,
     {"-512 Bytes son:", "-0,500 Kilobytes (KB)", "-0,000488 Megabytes (MB)", "-0,000000477 Gigabytes (GB)",
      "-0,000000000466 Terabytes (TB)"},
     "-512 Bytes"},
    {"just below 10^18 keeps the pattern",
     "999999999999999872",
     Unit::Bytes,
     spanish,
     {"999.999.999.999.999.872 Bytes son:", "976.562.499.999.999,875 Kilobytes (KB)",
      "953.674.316.406,249878 Megabytes (MB)", "931.322.574,615478396 Gigabytes (GB)",
      "909.494,701772928121 Terabytes (TB)"},
     "909.494,70 TB"},
    {"english decimal point",
     "1.5",
     Unit::Kilobytes,
     english,
     {"1,536 Bytes son:", "1.500 Kilobytes (KB)", "0.001465 Megabytes (MB)", "0.000001431 Gigabytes (GB)",
      "0.000000001397 Terabytes (TB)"},
     "1.50 KB"},
    {"no-break space groups",
     "1234567",
     Unit::Bytes,
     noBreakSpace,
     {"1\xA0"
      "234\xA0"
      "567 Bytes son:",
      "1\xA0"
      "205,632 Kilobytes (KB)",
      "1,177375 Megabytes (MB)", "0,001149780 Gigabytes (GB)", "0,000001122832 Terabytes (TB)"},
     "1,18 MB"},
    {"nul decimal separator is a point",
     "1.5",
     Unit::Kilobytes,
     nulDecimal,
     {"1,536 Bytes son:", "1.500 Kilobytes (KB)", "0.001465 Megabytes (MB)", "0.000001431 Gigabytes (GB)",
      "0.000000001397 Terabytes (TB)"},
     "1.50 KB"},
    {"dyadic half at three decimals",
     "0,0625",
     Unit::Kilobytes,
     spanish,
     {"64 Bytes son:", "0,063 Kilobytes (KB)", "0,000061 Megabytes (MB)", "0,000000060 Gigabytes (GB)",
      "0,000000000058 Terabytes (TB)"},
     "64 Bytes"},
    {"eighteenth digit tie goes to even",
     "1152921504606846592",
     Unit::Bytes,
     spanish,
     {"1,15292150460685E18 Bytes son:", "1.125.899.906.842.623,620 Kilobytes (KB)",
      "1.099.511.627.775,999630 Megabytes (MB)", "1.073.741.823,999999640 Gigabytes (GB)",
      "1.048.575,999999999650 Terabytes (TB)"},
     "1.048.576,00 TB"},
    {"smallest subnormal",
     "4,9e-324",
     Unit::Bytes,
     spanish,
     {"0 Bytes son:", "0 Kilobytes (KB)", "0 Megabytes (MB)", "0 Gigabytes (GB)", "0 Terabytes (TB)"},
     "0 Bytes"},
    {"largest double",
     "1,7976931348623158e308",
     Unit::Bytes,
     spanish,
     {"1,79769313486232E308 Bytes son:", "1,75555970201398E305 Kilobytes (KB)",
      "1,71441377149803E302 Megabytes (MB)", "1,67423219872854E299 Gigabytes (GB)",
      "1,63499238157084E296 Terabytes (TB)"},
     "1,63499238157084E296 TB"},
};

// An entry that must be refused. There is no field for the expected result, because
// expectInvalidEntries asks the same of each row.
struct Failure {
    const char *name;
    // A view can hold a NUL, which the row "embedded nul" needs. That row gives the length 2
    // itself, since a view made from a plain literal ends at the first NUL and would be the valid
    // entry "1".
    std::string_view entry;
    // The unit can decide the outcome, as the size in bytes must fit a double too. 2e296 is a
    // modest double, but as terabytes it is multiplied by 2^40, about 1.1e12, and gives 2.2e308,
    // above the largest double of about 1.8e308.
    Unit unit;
    // Grouping is refused in an entry even where it is correct for the settings: "1.000" with
    // spanish and "1,000" with english.
    RegionalSettings settings;
};

// Entries whose outcome is invalid.
inline const Failure failures[] = {
    {"empty", "", Unit::Bytes, spanish},
    {"blanks only", "   ", Unit::Bytes, spanish},
    {"lone sign", "+", Unit::Bytes, spanish},
    {"lone minus", "-", Unit::Kilobytes, spanish},
    {"letters", "abc", Unit::Bytes, spanish},
    {"thousands separator", "1.000", Unit::Bytes, spanish},
    {"second decimal separator", "1,2,3", Unit::Bytes, spanish},
    {"blank after sign", "- 5", Unit::Bytes, spanish},
    {"blank before exponent", "1 e3", Unit::Bytes, spanish},
    {"exponent alone", "e3", Unit::Bytes, spanish},
    {"digit left after exponent reached 500", "1e5000", Unit::Bytes, spanish},
    {"leading tab", "\t1", Unit::Bytes, spanish},
    {"trailing tab", "1\t", Unit::Bytes, spanish},
    {"no-break space is no blank",
     "\xA0"
     "1",
     Unit::Bytes, spanish},
    {"embedded nul", std::string_view("1\0", 2), Unit::Bytes, spanish},
    {"two signs", "+-1", Unit::Bytes, spanish},
    {"two exponent signs", "1e+-3", Unit::Bytes, spanish},
    {"hexadecimal", "0x10", Unit::Bytes, spanish},
    {"infinity word", "inf", Unit::Bytes, spanish},
    {"beyond the extended range", "1e4999", Unit::Bytes, spanish},
    {"beyond the double range", "1e309", Unit::Bytes, spanish},
    {"just beyond the largest double", "1,7976931348623159e308", Unit::Bytes, spanish},
    {"bytes beyond the double range", "2e296", Unit::Terabytes, spanish},
    {"kilobytes beyond the double range", "1,7976931348623157e308", Unit::Kilobytes, spanish},
    {"english comma decimal", "1,5", Unit::Bytes, english},
    {"english grouping", "1,000", Unit::Bytes, english},
    {"spanish point decimal", "1.5", Unit::Bytes, spanish},
    {"nul decimal separator takes no comma", "1,5", Unit::Bytes, nulDecimal},
};

// Runs every example through `convert`, a function with ConvertSize's parameters.
template <typename Convert>
void expectWorkedExamples(Convert convert)
{
    for (const Example &row : examples) {
        // The trace adds the row's name to each failure reported in this round; without it a
        // failure would show the values but not the row they belong to.
        SCOPED_TRACE(row.name);
        // The explanation is left out because row.report() holds just the six lines of the plain
        // report.
        const ConversionOutcome outcome = convert(row.entry, row.unit, false, row.settings);
        EXPECT_TRUE(outcome.valid);
        // Comparing the whole vectors also catches a missing, extra or misplaced line, and a
        // second line that is not empty.
        EXPECT_EQ(outcome.report, row.report());
        EXPECT_EQ(outcome.summary, row.summary);
    }
}

// Runs every failure through `convert`, with and without the explanation.
template <typename Convert>
void expectInvalidEntries(Convert convert)
{
    for (const Failure &row : failures) {
        SCOPED_TRACE(row.name);
        // Both values of the flag are tried because asking for the explanation must not put lines
        // into the report of an invalid entry.
        for (const bool explanation : {false, true}) {
            const ConversionOutcome outcome = convert(row.entry, row.unit, explanation, row.settings);
            EXPECT_FALSE(outcome.valid);
            // Not even the blank second line of a valid report may be there.
            EXPECT_TRUE(outcome.report.empty());
            // For an invalid entry the summary carries the message to the user in place of a size.
            EXPECT_EQ(outcome.summary, invalidSummary);
        }
    }
}

} // namespace tarvenix::testing
