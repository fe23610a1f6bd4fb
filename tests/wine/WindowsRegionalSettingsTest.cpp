// Windows' own regional settings as the program reads them, run under Wine: the user's
// separators set through SetLocaleInfoW in this process, and the notices that make the program
// read them again.

#include "app/RegionalSettingsReader.h"
#include "app/WindowsRegionalSettings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

using namespace tarvenix;

namespace {

// GetLocaleInfoW counts the terminating null, so a stored "," returns 2 and gives a string of
// length 1. A failed call returns 0 and gives an empty string, as an empty setting (count 1) also
// does.
std::wstring userValue(LCTYPE type)
{
    wchar_t value[16] = {};
    const int stored = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, value, 16);
    return stored > 0 ? std::wstring(value, static_cast<std::size_t>(stored - 1)) : std::wstring();
}

// Sets the user's separators for one test and puts the old ones back afterwards.
class UserSeparators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        oldDecimal_ = userValue(LOCALE_SDECIMAL);
        oldThousands_ = userValue(LOCALE_STHOUSAND);
        ASSERT_FALSE(oldDecimal_.empty());
    }
    // GoogleTest calls this even after a fatal assertion in the test body, so a failing test still
    // puts the user's values back.
    void TearDown() override
    {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, oldDecimal_.c_str());
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, oldThousands_.c_str());
    }
    // A fatal assertion here leaves only this function: the calling test goes on, with the failure
    // recorded.
    static void set(const wchar_t *decimal, const wchar_t *thousands)
    {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal));
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands));
    }

private:
    std::wstring oldDecimal_;
    std::wstring oldThousands_;
};

struct SeparatorCase {
    const char *name;
    const wchar_t *decimal;
    const wchar_t *thousands;
    char expectedDecimal;
    char expectedThousands;
};

// A character with a windows1252 byte is read as that byte: U+2019 is 0x92. U+202F has none and
// becomes the no-break space, 0xA0. The last two rows expect the fallback pair, '.' for the
// decimal and ',' for the thousands.
const SeparatorCase separatorCases[] = {
    {"spanish", L",", L".", ',', '.'},
    {"english", L".", L",", '.', ','},
    {"apostrophe in windows1252", L".", L"\u2019", '.', '\x92'},
    {"narrow no-break space", L",", L"\u202F", ',', '\xA0'},
    {"two characters fall back", L",,", L"..", '.', ','},
    {"no byte in windows1252", L"\u066B", L"\u066C", '.', ','},
};

} // namespace

TEST_F(UserSeparators, ReadAsWindowsGivesThem)
{
    for (const SeparatorCase &row : separatorCases) {
        SCOPED_TRACE(row.name);
        set(row.decimal, row.thousands);
        // A fresh reader for each row, since an earlier one would keep its values until refresh().
        const RegionalSettings read = RegionalSettingsReader().current();
        EXPECT_EQ(read.decimalSeparator, row.expectedDecimal);
        EXPECT_EQ(read.thousandsSeparator, row.expectedThousands);
    }
}

TEST_F(UserSeparators, ReaderTakesAChangeOnlyOnRefresh)
{
    set(L",", L".");
    // Made between the two changes, so it holds ',' and '.' while Windows already has '!' and '_'.
    RegionalSettingsReader reader;
    set(L"!", L"_");
    EXPECT_EQ(reader.current().decimalSeparator, ',');
    reader.refresh();
    EXPECT_EQ(reader.current().decimalSeparator, '!');
    EXPECT_EQ(reader.current().thousandsSeparator, '_');
}

// The user's settings are read as they are, whatever locale this thread has, and the thread's
// locale stays: other code on the window's thread may depend on it.
TEST_F(UserSeparators, ReadingLeavesTheThreadLocaleAsItWas)
{
    set(L"!", L"_");
    const LCID threadLocale = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_SWISS), SORT_DEFAULT);
    const LCID before = GetThreadLocale();
    ASSERT_TRUE(SetThreadLocale(threadLocale));
    // Read while the thread is still Swiss German: a read that followed the thread's locale would
    // miss the '!' and '_' set for the user.
    const WindowsRegionalSettings::Separators read = WindowsRegionalSettings::separators();
    EXPECT_EQ(GetThreadLocale(), threadLocale);
    SetThreadLocale(before);
    EXPECT_EQ(read.decimal, QStringLiteral("!"));
    EXPECT_EQ(read.thousands, QStringLiteral("_"));
}

TEST(ChangeWatcher, CallsOnSettingsChangeAndTaskbarCreatedOnly)
{
    int calls = 0;
    WindowsRegionalSettings::ChangeWatcher watcher([&calls] { ++calls; });
    struct Row {
        const char *eventType;
        UINT message;
        int expectedCalls;
    };
    // Windows assigns this message's number at run time, so the rows cannot be compile-time
    // constants.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    const Row rows[] = {
        {"windows_generic_MSG", WM_SETTINGCHANGE, 1},
        {"windows_generic_MSG", taskbarCreated, 1},
        {"windows_generic_MSG", WM_PAINT, 0},
        {"windows_dispatcher_MSG", WM_SETTINGCHANGE, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message);
        calls = 0;
        MSG message = {};
        message.message = row.message;
        qintptr result = 0;
        // False lets the message go on to Qt, even when the watcher has called back.
        EXPECT_FALSE(watcher.nativeEventFilter(row.eventType, &message, &result));
        EXPECT_EQ(calls, row.expectedCalls);
    }
}
