/*
 * Reads the rows of readingExamples with StrToFloat and compares bit patterns, since comparing
 * doubles would take zero and minus zero as equal.
 */
#include "conversion/StrToFloat.h"

#include "tests/conversion/Reading.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarvenix {
namespace {

using testing::bitsOf;
using testing::Reading;
using testing::readingExamples;

TEST(StrToFloat, Examples)
{
    for (const Reading &row : readingExamples) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bitsOf(StrToFloat(row.text, row.decimalSeparator)), row.bits);
    }
}

} // namespace
} // namespace tarvenix
