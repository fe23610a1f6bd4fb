// convert_table: runs a table of conversion cases through the core, for comparing the outputs
// of two builds of it byte for byte.
//
//   convert_table --generate COUNT SEED CASES   writes COUNT cases drawn from SEED to CASES
//   convert_table CASES OUTCOMES                converts every case of CASES, one line each
//   convert_table --differences CASES A B       names the first case whose outcomes in the
//                                               files A and B differ; exit code 1 if one does
//
// The formats are those of conversionCases. Files are read and written in binary mode with LF
// line ends, never through standard output, which Windows writes with CR LF in text mode.
// Exit code: 0 done; 1 a file could not be read or written, or a line of CASES is no case;
// 2 wrong arguments.

#include "tests/portability/ConversionCases.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using namespace tarvenix;

template <typename Number>
bool parseNumber(std::string_view text, Number &value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int generateTable(std::string_view countText, std::string_view seedText, const char *casesPath)
{
    std::size_t count = 0;
    std::uint64_t seed = 0;
    if (!parseNumber(countText, count) || !parseNumber(seedText, seed))
        return 2;
    std::ofstream cases(casesPath, std::ios::binary);
    for (const conversionCases::Case &conversionCase : conversionCases::generate(count, seed))
        cases << conversionCases::formatCase(conversionCase) << '\n';
    cases.close();
    if (!cases) {
        std::fprintf(stderr, "cannot write %s\n", casesPath);
        return 1;
    }
    return 0;
}

int convertTable(const char *casesPath, const char *outcomesPath)
{
    std::ifstream cases(casesPath, std::ios::binary);
    if (!cases) {
        std::fprintf(stderr, "cannot read %s\n", casesPath);
        return 1;
    }
    std::ofstream outcomes(outcomesPath, std::ios::binary);
    std::string line;
    for (std::size_t number = 1; std::getline(cases, line); ++number) {
        const std::optional<conversionCases::Case> conversionCase = conversionCases::parseCase(line);
        if (!conversionCase) {
            std::fprintf(stderr, "%s:%s: not a case\n", casesPath, std::to_string(number).c_str());
            return 1;
        }
        const ConversionOutcome outcome = ConvertSize(conversionCase->entry, conversionCase->unit,
                                                      conversionCase->showExplanation,
                                                      conversionCase->settings);
        outcomes << conversionCases::formatOutcome(outcome) << '\n';
    }
    outcomes.close();
    if (cases.bad() || !outcomes) {
        std::fprintf(stderr, "cannot convert %s into %s\n", casesPath, outcomesPath);
        return 1;
    }
    return 0;
}

int showFirstDifference(const char *casesPath, const char *firstPath, const char *secondPath)
{
    std::ifstream cases(casesPath, std::ios::binary);
    std::ifstream first(firstPath, std::ios::binary);
    std::ifstream second(secondPath, std::ios::binary);
    std::string caseLine;
    std::string firstLine;
    std::string secondLine;
    for (std::size_t number = 1;; ++number) {
        const bool hasFirst = static_cast<bool>(std::getline(first, firstLine));
        const bool hasSecond = static_cast<bool>(std::getline(second, secondLine));
        std::getline(cases, caseLine);
        if (!hasFirst && !hasSecond)
            return 0;
        if (hasFirst != hasSecond || firstLine != secondLine) {
            std::printf("case %s: %s\n  %s: %s\n  %s: %s\n", std::to_string(number).c_str(), caseLine.c_str(),
                        firstPath, hasFirst ? firstLine.c_str() : "(none)", secondPath,
                        hasSecond ? secondLine.c_str() : "(none)");
            return 1;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 5 && first == "--generate")
        return generateTable(argv[2], argv[3], argv[4]);
    if (argc == 5 && first == "--differences")
        return showFirstDifference(argv[2], argv[3], argv[4]);
    if (argc == 3 && !first.starts_with("--"))
        return convertTable(argv[1], argv[2]);
    std::fprintf(stderr, "usage: convert_table --generate COUNT SEED CASES\n"
                         "       convert_table CASES OUTCOMES\n"
                         "       convert_table --differences CASES A B\n");
    return 2;
}
