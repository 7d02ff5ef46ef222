// Number formats decide whether a number is a date, a time or a number.

#include "io/xlsx/number_format.h"

#include <gtest/gtest.h>

namespace tarnel::io::xlsx {
namespace {

struct FormatRow {
    const char* name;
    const char* code;
    NumberFormatKind kind;
};

class FormatCodeKind : public ::testing::TestWithParam<FormatRow> {};

TEST_P(FormatCodeKind, Classifies) {
    const auto& row = GetParam();
    EXPECT_EQ(formatCodeKind(row.code), row.kind) << "format code: " << row.code;
}

using K = NumberFormatKind;
INSTANTIATE_TEST_SUITE_P(
    Codes, FormatCodeKind,
    ::testing::Values(
        FormatRow{"General", "General", K::number}, FormatRow{"Fixed", "0.00", K::number},
        FormatRow{"Percent", "0%", K::number}, FormatRow{"Scientific", "0.00E+00", K::number},
        FormatRow{"Text", "@", K::number}, FormatRow{"QuotedDateLetters", R"(#,##0 "days ymd")", K::number},
        FormatRow{"Currency", R"([$¥-804]#,##0.00;[Red]-[$¥-804]#,##0.00)", K::number},
        FormatRow{"IsoDate", "yyyy-mm-dd", K::date}, FormatRow{"SlashDate", "m/d/yyyy", K::date},
        FormatRow{"ChineseDate", R"(yyyy"年"m"月"d"日")", K::date},
        FormatRow{"ChineseDateUnquoted", "yyyy年m月d日", K::date}, FormatRow{"MonthOnly", "mm", K::date},
        FormatRow{"MonthName", "mmm-yy", K::date}, FormatRow{"ColouredDate", "[Blue]yyyy/mm/dd", K::date},
        FormatRow{"SystemLongDate", "[$-F800]dddd, mmmm dd, yyyy", K::date}, FormatRow{"HourMinute", "h:mm", K::time},
        FormatRow{"MinuteSecond", "mm:ss", K::time}, FormatRow{"AmPm", "h:mm AM/PM", K::time},
        FormatRow{"Elapsed", "[h]:mm:ss", K::time}, FormatRow{"ElapsedMinutes", "[mm]:ss", K::time},
        FormatRow{"ChineseTime", R"(h"时"mm"分")", K::time}, FormatRow{"DateTime", "yyyy-mm-dd hh:mm", K::dateTime},
        FormatRow{"DateTimeSeconds", "m/d/yy h:mm:ss", K::dateTime},
        FormatRow{"SecondSectionIgnored", "0.00;yyyy-mm-dd", K::number}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BuiltinFormatKind, IdsOfTheFileFormatAndTheEastAsianLocales) {
    struct Row {
        int id;
        NumberFormatKind kind;
    };
    for (const auto& row :
         {Row{0, K::number}, Row{1, K::number}, Row{10, K::number}, Row{14, K::date}, Row{17, K::date},
          Row{18, K::time}, Row{21, K::time}, Row{22, K::dateTime}, Row{31, K::date}, Row{32, K::time},
          Row{45, K::time}, Row{46, K::time}, Row{49, K::number}, Row{57, K::date}, Row{164, K::number}})
        EXPECT_EQ(builtinFormatKind(row.id), row.kind) << "id " << row.id;
}

struct SerialRow {
    const char* name;
    double serial;
    bool date1904;
    CivilDateTime expected;
};

class SerialToCivil : public ::testing::TestWithParam<SerialRow> {};

TEST_P(SerialToCivil, Reads) {
    const auto& row = GetParam();
    const auto got = serialToCivil(row.serial, row.date1904);
    ASSERT_TRUE(got.has_value()) << row.serial;
    EXPECT_EQ(got->toString(), row.expected.toString()) << "serial " << row.serial;
}

INSTANTIATE_TEST_SUITE_P(
    Serials, SerialToCivil,
    ::testing::Values(
        SerialRow{"FirstDay", 1, false, {1900, 1, 1}}, SerialRow{"LastRealFebruaryDay", 59, false, {1900, 2, 28}},
        SerialRow{"PhantomLeapDay", 60, false, {1900, 2, 28}}, SerialRow{"FirstMarch1900", 61, false, {1900, 3, 1}},
        SerialRow{"ModernDate", 45052, false, {2023, 5, 6}},
        // 9:05 is 0.378472… of a day; binary rounding must not make it 09:04:59.
        SerialRow{"NineOhFive", 45052.37847222222, false, {2023, 5, 6, 9, 5, 0}},
        SerialRow{"NineOhFiveTruncatedDigits", 0.3784722, false, {1899, 12, 31, 9, 5, 0}},
        SerialRow{"RoundsIntoNextDay", 45052.999999999, false, {2023, 5, 7, 0, 0, 0}},
        SerialRow{"TimeOnly", 0.5, false, {1899, 12, 31, 12, 0, 0}}, SerialRow{"Epoch1904", 0, true, {1904, 1, 1}},
        SerialRow{"Date1904", 43590, true, {2023, 5, 6}}, SerialRow{"LastDay", 2958465, false, {9999, 12, 31}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SerialToCivil, OutsideTheCalendarIsNoDate) {
    for (double serial :
         {-1.0, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(serialToCivil(serial, false).has_value()) << serial;
    EXPECT_FALSE(serialToCivil(2957004.0, true).has_value());
}

}  // namespace
}  // namespace tarnel::io::xlsx
