// --zone on the chart subcommands, the bazi reverse look-up and the unknown
// hour, through the command line.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_test_util.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// EXPECT, not ASSERT, because a fatal assertion needs a function returning void. After a failed
// command the parse therefore still runs, and output that is not JSON makes json::parse throw,
// which ends the calling test.
json jsonOf(const Args& args) {
    const auto r = runTarnelCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return json::parse(r.out);
}

// A clock time that already is UTC+8 standard time reads the same in every
// zone choice, and fixed UTC+8 never adds a key: the output is what it was.
TEST(ZoneCommand, PlainUtc8ClockTimesAreUnchanged) {
    // The name is more than a label for failures: a row whose name contains "DST" skips the
    // comparison with the other zones further down. Renaming a row can change what it checks.
    struct Row {
        const char* name;
        Args args;
    };
    const Row rows[] = {
        {"calendar", {"calendar", "--date", "2024-02-04 16:27:08"}},
        {"calendar in DST summer, fixed", {"calendar", "--date", "1988-08-02 23:30"}},
        {"bazi", {"bazi", "--date", "1995-05-17 10:20", "--year", "2025"}},
        {"bazi in DST summer, fixed", {"bazi", "--date", "1988-08-02 23:30", "--year", "2025"}},
        {"qimen", {"qimen", "--date", "2024-03-01 08:00"}},
        {"liuyao", {"liuyao", "--lines", "012300", "--date", "2024-03-01 08:00"}},
    };
    for (const auto& r : rows) {
        for (const bool asJson : {false, true}) {
            Args fixed = r.args;
            // The sign in Etc names is reversed, so Etc/GMT-8 is eight hours ahead of UTC.
            fixed.insert(fixed.end(), {"--zone", "Etc/GMT-8"});
            Args utc8 = r.args;  // the same reading under a fixed zone of another name
            utc8.insert(utc8.end(), {"--zone", "Asia/Hong_Kong"});
            if (asJson) {
                fixed.push_back("--json");
                utc8.push_back("--json");
            }
            const auto a = runTarnelCli(fixed);
            ASSERT_EQ(a.code, 0) << r.name << a.err;
            // Both the JSON key and the Chinese word for daylight saving are looked for in both
            // output forms, so neither form may hint at a conversion under the fixed zone.
            EXPECT_EQ(a.out.find("standardTime"), std::string::npos) << r.name;
            EXPECT_EQ(a.out.find("夏令时"), std::string::npos) << r.name;
            // The two rows of 2 August 1988 stop here. The default zone moves their 23:30 to
            // 22:30, so their output rightly differs from the fixed one. The others must match to
            // the last byte, which also means that no zone name may be printed for them.
            if (std::string(r.name).find("DST") == std::string::npos) {
                const auto b = runTarnelCli(utc8);
                EXPECT_EQ(b.out, a.out) << r.name;
                // The default zone, 北京时间, reads these as they are too.
                Args plain = r.args;
                if (asJson) plain.push_back("--json");
                EXPECT_EQ(runTarnelCli(plain).out, a.out) << r.name;
            }
        }
    }
}

// The default zone applies China's daylight saving: each subcommand draws
// 1988-08-02 23:30 as 22:30 standard time, exactly as fixed UTC+8 draws 22:30.
TEST(ZoneCommand, DaylightSavingIsAppliedByDefault) {
    // Each head ends with "--date", so the moment can be appended as the next argument. An empty
    // dateKey means that the subcommand's JSON is not checked for the typed time.
    struct Row {
        const char* name;
        Args head, tail;
        const char* dateKey;
        const char* pillarsKey;
    };
    const Row rows[] = {
        {"calendar", {"calendar", "--date"}, {}, "moment", "pillars"},
        {"bazi", {"bazi", "--year", "2025", "--date"}, {}, "", "pillars"},
        {"qimen", {"qimen", "--date"}, {}, "date", "pillars"},
        {"liuyao", {"liuyao", "--lines", "012300", "--date"}, {}, "date", "day"},
    };
    for (const auto& r : rows) {
        // 23:30 is chosen because it lies past the 23:00 day change while 22:30 does not. Without
        // the shift both the day and the hour pillar would come out different, so the comparison
        // with the standard-time run cannot pass by accident.
        Args summer = r.head;
        summer.push_back("1988-08-02 23:30");
        summer.push_back("--json");
        Args standard = r.head;
        standard.push_back("1988-08-02 22:30");
        standard.insert(standard.end(), {"--zone", "Etc/GMT-8", "--json"});
        const json s = jsonOf(summer);
        const json t = jsonOf(standard);
        EXPECT_EQ(s["zone"], "Asia/Shanghai") << r.name;
        EXPECT_EQ(s["standardTime"], "1988-08-02T22:30:00") << r.name;
        EXPECT_EQ(s["zoneNote"], "夏令时：按北京时间 22:30 排盘") << r.name;
        EXPECT_FALSE(t.contains("zone")) << r.name;
        // Subscripting a const json object with a key it lacks is undefined behaviour, so the key
        // is checked first and its absence becomes a readable failure with the whole output.
        if (s.contains(r.pillarsKey))
            EXPECT_EQ(s[r.pillarsKey], t[r.pillarsKey]) << r.name;
        else
            ADD_FAILURE() << r.name << " has no " << r.pillarsKey << ": " << s.dump();
        // The date shown must stay the typed 23:30. Only the pillars and standardTime follow the
        // shifted time.
        if (*r.dateKey) {
            EXPECT_NE(s[r.dateKey].get<std::string>().find("23:30"), std::string::npos) << r.name;
        }
    }
    // The Four Pillars text as the certificate's time is drawn.
    EXPECT_EQ(jsonOf({"bazi", "--date", "1988-08-02 23:30", "--json"})["siZhu"], "戊辰 己未 己丑 乙亥");
    // Same typed time, no shift: 23:30 is after the 23:00 change, so the day moves from 己丑 to 庚寅
    // and the hour from 乙亥 to 丙子, while year and month stay.
    EXPECT_EQ(jsonOf({"bazi", "--date", "1988-08-02 23:30", "--zone", "Etc/GMT-8", "--json"})["siZhu"],
              "戊辰 己未 庚寅 丙子");
    // The text output says so too.
    const auto text = runTarnelCli({"calendar", "--date", "1988-08-02 23:30"});
    // The newline is part of the expected text, so nothing may follow the note on its line.
    EXPECT_NE(text.out.find("时区：北京时间（Asia/Shanghai），夏令时：按北京时间 22:30 排盘\n"), std::string::npos)
        << text.out;
}

// In the spring gap 02:30 never showed on the clock; it is kept as 02:30 standard time. In autumn
// 01:30 came twice, and the first, still on summer time, is taken: 01:30 less one hour is 00:30.
// The second would have given 01:30. Both choices must be named in zoneNote.
TEST(ZoneCommand, SkippedAndRepeatedHoursAreResolvedAndSaidSo) {
    const json skipped = jsonOf({"bazi", "--date", "1988-04-17 02:30", "--json"});
    EXPECT_EQ(skipped["standardTime"], "1988-04-17T02:30:00");
    EXPECT_NE(skipped["zoneNote"].get<std::string>().find("被跳过"), std::string::npos) << skipped["zoneNote"];
    const json repeated = jsonOf({"calendar", "--date", "1988-09-11 01:30", "--json"});
    EXPECT_EQ(repeated["standardTime"], "1988-09-11T00:30:00");
    EXPECT_NE(repeated["zoneNote"].get<std::string>().find("出现两次"), std::string::npos) << repeated["zoneNote"];
}

// Four subcommands get the same unknown name, and the last case has --zone with no value after it.
// Each must exit with 2, name the zone option in the error and leave standard output empty, so
// that no chart is drawn in some fallback zone.
TEST(ZoneCommand, UnknownZonesAreRefused) {
    for (const Args& args : {Args{"calendar", "--date", "2024-01-01", "--zone", "Mars/Base"},
                             Args{"bazi", "--date", "2024-01-01", "--zone", "Mars/Base"},
                             Args{"qimen", "--date", "2024-01-01 10:00", "--zone", "Mars/Base"},
                             Args{"liuyao", "--lines", "012300", "--date", "2024-01-01 10:00", "--zone", "Mars/Base"},
                             Args{"bazi", "--date", "2024-01-01", "--zone"}}) {
        const auto r = runTarnelCli(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_NE(r.err.find("时区"), std::string::npos) << args[0] << r.err;
        EXPECT_EQ(r.out, "") << args[0];
    }
}

// Every span the look-up lists, fed back as a birth time in the same zone,
// gives the pillars asked for — across China's daylight saving too.
TEST(ZoneCommand, ReverseLookUpFedBack) {
    // extra holds options as flag and value pairs, which the loop below relies on when it copies
    // some of them. spans is the exact number of matches expected.
    struct Row {
        const char* name;
        const char* pillars;
        Args extra;
        std::size_t spans;
    };
    const Row rows[] = {
        {"default range", "甲子 丙寅 戊辰 庚申", {}, 2},
        {"a summer of daylight saving", "戊辰 己未 己丑 乙亥", {"--from", "1988", "--to", "1988"}, 1},
        {"the same, fixed UTC+8", "戊辰 己未 己丑 乙亥", {"--from", "1988", "--to", "1988", "--zone", "Etc/GMT-8"}, 1},
        {"three pillars", "庚午 丙戌 壬申", {"--from", "1990", "--to", "1990"}, 1},
        {"0:00 day change", "甲子 丙寅 戊辰", {"--school", "bazi.zishi=0000"}, 3},
    };
    for (const auto& r : rows) {
        Args args{"bazi", "--find", r.pillars, "--json"};
        args.insert(args.end(), r.extra.begin(), r.extra.end());
        const json found = jsonOf(args);
        // The count is asserted first because an empty list would let the loop below pass without
        // checking anything.
        ASSERT_EQ(found["spans"].size(), r.spans) << r.name << found.dump();
        for (const auto& span : found["spans"]) {
            Args back{"bazi", "--date", span["from"].get<std::string>(), "--json"};
            // Only the options that change how a moment is read go back with it; --from and --to
            // merely limit the search. Writing i + 1 < size() keeps an empty extra from wrapping
            // round, as size() - 1 would.
            for (std::size_t i = 0; i + 1 < r.extra.size(); ++i) {
                if (r.extra[i] == "--zone" || r.extra[i] == "--school") {
                    back.push_back(r.extra[i]);
                    back.push_back(r.extra[i + 1]);
                }
            }
            // A tap fills the date and time of the span's start; with three
            // pillars the hour is free and the first three are compared.
            const std::string text = jsonOf(back)["siZhu"];
            // The prefix is measured in bytes. Three pillars take 20 bytes in UTF-8 (six
            // characters of three bytes and two spaces), four take 27, which is the whole text.
            EXPECT_EQ(text.substr(0, std::string(r.pillars).size()), r.pillars) << r.name << " " << span.dump();
        }
    }
    // In 1988 the 乙亥 hour of 己丑 day began at 21:00 standard time, 22:00 on the summer clock.
    const json summer = jsonOf({"bazi", "--find", "戊辰 己未 己丑 乙亥", "--from", "1988", "--to", "1988", "--json"});
    // from is on the zone's own clock, since that is what --date expects when the span is fed
    // back; standardFrom is one hour less in summer.
    EXPECT_EQ(summer["spans"][0]["from"], "1988-08-02T22:00:00");
    EXPECT_EQ(summer["spans"][0]["standardFrom"], "1988-08-02T21:00:00");

    // Two pillars are bad input and exit with 2. The next query is well formed but cannot occur,
    // as the 寅 month of a 甲 year is 丙寅, never 甲寅. Finding nothing is an ordinary answer and exits
    // with 0.
    const auto bad = runTarnelCli({"bazi", "--find", "甲子 丙寅"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("无法识别的四柱"), std::string::npos) << bad.err;
    const auto none = runTarnelCli({"bazi", "--find", "甲子 甲寅 戊辰 庚申"});
    EXPECT_EQ(none.code, 0);
    EXPECT_NE(none.out.find("没有相符的时间"), std::string::npos) << none.out;
}

// Without an hour the text has three pillars, the hour is null instead of a guess, and the last
// column of the first table row says that it is unknown. Luck still needs a time of day, so noon
// stands in and a note says so.
TEST(ZoneCommand, UnknownHour) {
    const json j = jsonOf({"bazi", "--date", "1990-11-03", "--hour-unknown", "--year", "2025", "--json"});
    EXPECT_EQ(j["siZhu"], "庚午 丙戌 壬申");
    EXPECT_TRUE(j["pillars"]["hour"].is_null());
    EXPECT_EQ(j["hourUnknown"], true);
    EXPECT_EQ(j["luckNote"], "起运按正午估算");
    EXPECT_EQ(j["rows"][0][3], "时辰不详");
    // The luck is that of noon.
    const json noon = jsonOf({"bazi", "--date", "1990-11-03 12:00", "--year", "2025", "--json"});
    // The whole luck object is compared, and both runs pass the same --year so that nothing
    // depending on the current year can differ.
    EXPECT_EQ(j["luck"], noon["luck"]);
    const auto text = runTarnelCli({"bazi", "--date", "1990-11-03", "--hour-unknown"});
    EXPECT_NE(text.out.find("时辰不详，起运按正午估算\n"), std::string::npos) << text.out;
}

}  // namespace

namespace {

// records add stores the zone (北京时间 unless --zone says otherwise) and forms
// the pillars text of a birth chart from the standard time.
TEST(ZoneCommand, RecordsAddStoresTheZone) {
    tarnel::tests::TempDir dir{"tarnel-zone-records"};
    // args is taken by value, so putting the data directory and "records" in front leaves the
    // caller's list alone. The directory option has to precede the subcommand here.
    const auto run = [&](Args args) {
        args.insert(args.begin(), {"--data-dir", dir.str(), "records"});
        return runTarnelCli(args);
    };
    // The order of the rows matters: the listing is read back oldest first and its line i is
    // compared with rows[i].
    struct Row {
        const char* name;
        Args zone;
        const char* stored;
        const char* siZhu;
    };
    const Row rows[] = {
        {"default", {}, "Asia/Shanghai", "戊辰 己未 己丑 乙亥"},
        {"fixed", {"--zone", "Etc/GMT-8"}, "Etc/GMT-8", "戊辰 己未 庚寅 丙子"},
    };
    for (const auto& r : rows) {
        for (const char* kind : {"bazi", "qimen", "liuyao"}) {
            // One set of options serves the three kinds, so each add must succeed even with
            // options meant for another kind, such as --lines for bazi.
            Args add{"add",    "--kind", kind,      "--date", "1988-08-02 23:30", "--question", "问",
                     "--name", "某",     "--lines", "111111"};
            add.insert(add.end(), r.zone.begin(), r.zone.end());
            const auto added = run(add);
            ASSERT_EQ(added.code, 0) << r.name << kind << added.err;
        }
    }
    for (const char* kind : {"bazi", "qimen", "liuyao"}) {
        const auto listed = run({"list", "--kind", kind, "--json", "--oldest-first"});
        ASSERT_EQ(listed.code, 0) << listed.err;
        // The list prints one JSON object per line, not an array, so each line is parsed by
        // itself.
        std::istringstream lines(listed.out);
        std::size_t i = 0;
        for (std::string line; std::getline(lines, line); ++i) {
            // Guards the rows[i] below against a surplus line; the check after the loop catches a
            // missing one.
            ASSERT_LT(i, std::size(rows)) << kind;
            const json j = json::parse(line);
            EXPECT_EQ(j["zone"], rows[i].stored) << kind << " " << rows[i].name;
            if (std::string(kind) == "bazi") {
                EXPECT_EQ(j["siZhu"], rows[i].siZhu) << rows[i].name;
            }
        }
        EXPECT_EQ(i, std::size(rows)) << kind;
    }
    const auto bad = run({"add", "--kind", "qimen", "--date", "2024-01-01 10:00", "--question", "问", "--zone", "X/Y"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("未知的时区“X/Y”"), std::string::npos) << bad.err;
}

}  // namespace

namespace {

// boundaries prints what the core lists, as text and JSON, and refuses bad input.
TEST(ZoneCommand, BoundariesNearAMoment) {
    // 23:00 lies ten minutes before 23:10, hence the offset of -600 seconds; a boundary before the
    // moment is negative. The day and hour pillars change together there and count as one
    // boundary.
    const json j = jsonOf({"boundaries", "--date", "2024-02-04 23:10", "--window", "60", "--json"});
    ASSERT_EQ(j["boundaries"].size(), 1u) << j.dump();
    const auto& b = j["boundaries"][0];
    EXPECT_EQ(b["kind"], "day");
    EXPECT_EQ(b["moment"], "2024-02-04 23:00:00");
    EXPECT_EQ(b["offsetSeconds"], -600);
    // The outer parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(b["changes"][0], (json{{"field", "日柱"}, {"before", "戊戌"}, {"after", "己亥"}}));
    const json q = jsonOf({"boundaries", "--date", "2024-02-19 23:30", "--kind", "qimen", "--window", "40", "--json"});
    ASSERT_EQ(q["boundaries"].size(), 1u) << q.dump();
    EXPECT_EQ(q["boundaries"][0]["changes"][1]["field"], "局");
    // 23:30 on the summer clock is 22:30 standard time, so the 23:00 day change is 30 minutes
    // ahead and inside the window of 45.
    const json dst = jsonOf({"boundaries", "--date", "1988-08-02 23:30", "--window", "45", "--json"});
    ASSERT_EQ(dst["boundaries"].size(), 1u) << dst.dump();
    // The day changes at 23:00 standard time: midnight on the summer clock.
    EXPECT_EQ(dst["boundaries"][0]["moment"], "1988-08-03 00:00:00");
    EXPECT_EQ(dst["boundaries"][0]["standardTime"], "1988-08-02 23:00:00");
    const auto text = runTarnelCli({"boundaries", "--date", "2024-02-04 23:10", "--window", "60"});
    EXPECT_NE(text.out.find("  2024-02-04 23:00:00  前 10分0秒  日界 23:00（子时起，本盘按23:00换日）：日柱 "
                            "戊戌→己亥；时柱 癸亥→甲子\n"),
              std::string::npos)
        << text.out;
    // In turn: no date, a day that February lacks, an unknown kind, an empty window and an unknown
    // zone. Only the exit code and the presence of a message are fixed, not its wording.
    for (const Args& bad : {Args{"boundaries"}, Args{"boundaries", "--date", "2024-02-30"},
                            Args{"boundaries", "--date", "2024-02-04", "--kind", "ziwei"},
                            Args{"boundaries", "--date", "2024-02-04", "--window", "0"},
                            Args{"boundaries", "--date", "2024-02-04", "--zone", "X/Y"}}) {
        const auto r = runTarnelCli(bad);
        EXPECT_EQ(r.code, 2) << bad.back();
        EXPECT_FALSE(r.err.empty()) << bad.back();
    }
}

}  // namespace
