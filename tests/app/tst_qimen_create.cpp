// The Qimen chart's view models without QML: the creation state, the panel's
// board texts, the tag field's rules and the message queue.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_board.h"
#include "core/qimen/qimen_meaning.h"
#include "message_queue.h"
#include "qimen_create.h"
#include "qimen_panel_model.h"
#include "tag_input.h"
#include "test_lists.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;
using tarnel::store::Qimen;

namespace {

/// A clock that stands still at a chosen moment.
struct FixedClock {
    // The odd 15 seconds are useful: fixMoment() keeps them and the pickers set them to zero, so
    // the expected texts tell the two apart.
    CivilDateTime at{2024, 3, 1, 10, 30, 15};
    // The function captures the clock by pointer and reads `at` on each call, so a test can move
    // time after the state was built. The clock must outlive the state, which is why the tests
    // declare it first.
    std::function<CivilDateTime()> fn() {
        return [this] { return at; };
    }
};

// Lets a comparison of an empty date fail with a readable text instead of reading an empty
// optional.
QString text(const std::optional<CivilDateTime>& d) {
    return d ? QString::fromStdString(d->toString()) : QStringLiteral("(none)");
}

}  // namespace

// The tests build up in layers. The first ones drive QimenCreate alone with a fixed clock; then a
// TestLists list is attached for cards, saving and removing; then a QimenPanelModel reads the
// state through setSource. The tag rules and the message queue at the end stand apart and need
// none of these.
class QimenCreateTest : public QObject {
    Q_OBJECT

private slots:
    void freshStateIsNewAndEmpty() {
        // The creation instant comes from the real time and not from the fixed clock, so it can
        // merely be bracketed between a reading before and one after the constructor.
        const auto before = tarnel::store::nowInstant();
        FixedClock clock;
        QimenCreate state(clock.fn());
        const auto after = tarnel::store::nowInstant();
        const Qimen& r = state.value();
        // kAutoIncrement marks a record that has no id of its own yet; the list gives it one when
        // it is saved.
        QCOMPARE(r.id(), tarnel::store::kAutoIncrement);
        QVERIFY(r.createdAt() >= before && r.createdAt() <= after);
        QVERIFY(!r.date() && !r.question() && !r.summary() && !r.tags());
        QVERIFY(!state.stored());
        // Without a date the chart moment is now, and nothing is stored.
        QCOMPARE(state.dateText(), QStringLiteral("2024-03-01"));
        QCOMPARE(state.timeText(), QStringLiteral("10:30"));
        // The texts above show the clock's moment while the record itself still has no date. A
        // view that needs to know whether a date was chosen must ask hasDate(), not look at the
        // text.
        QVERIFY(!state.hasDate());
    }

    void eachSetterChangesOneFieldOnly() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        // The fields stand in the order id, date, question, summary, tags, creation instant.
        // Loading happens before the spies are made, so its own signals are not counted.
        state.load(Qimen(Qimen::Fields{42, CivilDateTime{2020, 5, 6, 7, 8, 0}, "问", "旧",
                                       std::vector<std::string>{"x"}, 1'600'000'000'000}));
        QSignalSpy dateSpy(&state, &QimenCreate::dateChanged);
        QSignalSpy questionSpy(&state, &QimenCreate::questionChanged);

        state.setQuestion("新问题");
        QCOMPARE(questionSpy.count(), 1);
        QCOMPARE(dateSpy.count(), 0);  // the board is not rebuilt by typing
        state.setSummary("断语");
        // The repeated 甲 is deliberate: tags keep both their order and their duplicates on the way
        // into the record.
        state.setTags({"甲", "乙", "甲"});
        const Qimen& r = state.value();
        // The id and the creation instant must survive the edits, since saving goes by the id and
        // a changed one would store a second record.
        QCOMPARE(r.id(), 42);
        QCOMPARE(r.createdAt(), 1'600'000'000'000);
        QCOMPARE(text(r.date()), QStringLiteral("2020-05-06 07:08:00"));
        QCOMPARE(r.question().value(), std::string("新问题"));
        QCOMPARE(r.summary().value(), std::string("断语"));
        QCOMPARE(r.tags().value(), (std::vector<std::string>{"甲", "乙", "甲"}));
        QVERIFY(state.stored());
    }

    void aPickedPlaceGivesTheLongitudeAndATypedOneDropsThePlace() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        std::string askedArea, askedCity;
        // Replaces the lookup of area centres with one that knows a single area and notes what it
        // was asked. An empty optional means "not named", which is handled differently from the
        // exception thrown further down.
        state.setLongitudeLookup([&](const std::string& area, const std::string& city) -> std::optional<double> {
            askedArea = area;
            askedCity = city;
            return area == "浦东新区" ? std::optional<double>(121.54) : std::nullopt;
        });
        state.setIsSolar(true);
        QCOMPARE(state.regionText(), QStringLiteral("点击选择"));

        // The arguments are code, area, city and province, and an empty result means there is
        // nothing to report. City and province are both 上海市 here, yet the region text below names
        // it once.
        QCOMPARE(state.regionPicked("310115", "浦东新区", "上海市", "上海市"), QString());
        QCOMPARE(askedArea, std::string("浦东新区"));
        QCOMPARE(askedCity, std::string("上海市"));
        QCOMPARE(state.regionText(), QStringLiteral("上海市 浦东新区"));
        QCOMPARE(state.value().longitude().value_or(0), 121.54);
        QCOMPARE(state.longitudeText(), QStringLiteral("121.54"));

        // An area the centres file does not name takes the country's centre.
        QCOMPARE(state.regionPicked("659001", "石河子市", "自治区直辖县级行政区划", "新疆维吾尔自治区"), QString());
        // An area that is not found is no error: the pick succeeds without a message and the
        // fallback longitude goes into the record.
        QCOMPARE(state.value().longitude().value_or(0), tarnel::app::kFallbackLongitude);

        // Unreadable region data: a message, and the record keeps its place.
        state.setLongitudeLookup([](const std::string&, const std::string&) -> std::optional<double> {
            throw std::runtime_error("文件损坏");
        });
        // This is a copy of the whole record, so the comparison after the failed pick covers the
        // region and the longitude together. A pick must not leave the new place beside the old
        // longitude.
        const auto before = state.value();
        QCOMPARE(state.regionPicked("310115", "浦东新区", "上海市", "上海市"), QStringLiteral("无法取得经度：文件损坏"));
        QCOMPARE(state.value(), before);
        // A pick without an area changes nothing either.
        QCOMPARE(state.regionPicked("", "", "上海市", "上海市"), QString());
        // The throwing lookup is still installed, yet no message came back, so a pick without an
        // area does not report a lookup failure.
        QCOMPARE(state.value(), before);

        // Typing a longitude of its own: the place is no longer what it stands for.
        QCOMPARE(state.editLongitude("120.1"), QString());
        // Region and longitude belong together. Once 120.1 is typed, keeping 石河子市 would label a
        // longitude that is not its own, so the region is cleared and the prompt returns.
        QVERIFY(!state.value().region());
        QCOMPARE(state.regionText(), QStringLiteral("点击选择"));
        QCOMPARE(state.value().longitude().value_or(0), 120.1);
    }

    void pickersKeepTheOtherHalfOfTheMoment_data() {
        QTest::addColumn<QString>("start");  // "" = no date yet (the clock's moment counts)
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        // The kept half is hour and minute; the seconds go to zero. Thus 07:08:09 becomes 07:08:00
        // on the new day.
        QTest::newRow("date keeps hour and minute") << "2020-05-06 07:08:09"
                                                    << "date 2023-12-31"
                                                    << "2023-12-31 07:08:00";
        QTest::newRow("time keeps the day") << "2020-05-06 07:08:09"
                                            << "time 23:59"
                                            << "2020-05-06 23:59:00";
        // With no date stored, the missing half comes from the clock: 10:30:15 gives 10:30:00.
        QTest::newRow("date without a date uses now's time") << ""
                                                             << "date 1999-01-02"
                                                             << "1999-01-02 10:30:00";
        QTest::newRow("time without a date uses today") << ""
                                                        << "time 00:00"
                                                        << "2024-03-01 00:00:00";
        QTest::newRow("year 1 at the picker's start") << "2020-05-06 07:08:09"
                                                      << "date 0001-01-01"
                                                      << "0001-01-01 07:08:00";
        // An impossible day leaves the moment wholly alone. The 9 seconds still in the expected
        // text show that it was not even rewritten.
        QTest::newRow("no such day changes nothing") << "2020-05-06 07:08:09"
                                                     << "date 2023-02-30"
                                                     << "2020-05-06 07:08:09";
        // 24:00 is refused and not carried over to midnight of the next day.
        QTest::newRow("no such time changes nothing") << "2020-05-06 07:08:09"
                                                      << "time 24:00"
                                                      << "2020-05-06 07:08:09";
    }
    void pickersKeepTheOtherHalfOfTheMoment() {
        QFETCH(QString, start);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        FixedClock clock;
        QimenCreate state(clock.fn());
        // An empty start skips this, so the state keeps no date and the picker has to fall back on
        // the clock.
        if (!start.isEmpty()) state.setDate(CivilDateTime::parse(start.toStdString()));
        const QStringList parts = action.split(' ');
        // Splits on either separator, so one line serves both kinds of action: "2023-12-31" gives
        // three numbers for pickDate and "23:59" gives two for pickTime.
        const QStringList nums = parts[1].split(QRegularExpression("[-:]"));
        if (parts[0] == "date")
            state.pickDate(nums[0].toInt(), nums[1].toInt(), nums[2].toInt());
        else
            state.pickTime(nums[0].toInt(), nums[1].toInt());
        // Reads chartMoment() and not the stored date, because it has a value even when nothing
        // has been stored.
        QCOMPARE(QString::fromStdString(state.chartMoment().toString()), expected);
    }

    void startFixesNowOnlyWhenNoDateWasChosen() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        state.fixMoment();
        QCOMPARE(text(state.value().date()), QStringLiteral("2024-03-01 10:30:15"));
        // Moving the clock makes the second call meaningful: if fixMoment() overwrote the date,
        // 2030 would appear below.
        clock.at = CivilDateTime{2030, 1, 1, 0, 0, 0};
        state.fixMoment();  // a chosen moment stays
        QCOMPARE(text(state.value().date()), QStringLiteral("2024-03-01 10:30:15"));
    }

    void dieGivesAMomentWithinThirtyYears() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        // The moment is random, so one draw would prove little. With the clock in 2024, thirty
        // years either way give 1994 to 2054, and isValid() catches a day the month does not have.
        for (int i = 0; i < 50; ++i) {
            state.randomDate();
            const auto d = state.value().date();
            QVERIFY(d.has_value());
            QVERIFY2(d->isValid() && d->year >= 1994 && d->year <= 2054, qPrintable(text(d)));
        }
    }

    void resetMakesAFreshRecord() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        // The creation instant of 5 is far in the past, so the last check can tell a fresh instant
        // from one carried over.
        state.load(Qimen(Qimen::Fields{7, CivilDateTime{2020, 5, 6}, "问", "总结", std::nullopt, 5}));
        QSignalSpy spy(&state, &QimenCreate::recordChanged);
        state.reset();
        // One signal for the whole reset, although several fields change.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(state.value().id(), tarnel::store::kAutoIncrement);
        QVERIFY(!state.value().date() && !state.value().question() && !state.value().summary());
        QVERIFY(state.value().createdAt() > 5);
    }

    void questionCheck_data() {
        // A missing question and an empty one are different values in the record, so they get a
        // row each; both are refused. Blanks count as text and pass.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << false << ""
                                 << "卦题不能为空";
        QTest::newRow("empty") << true << ""
                               << "卦题不能为空";
        QTest::newRow("blanks pass") << true << "   "
                                     << "";
        QTest::newRow("text passes") << true << "今日出行如何"
                                     << "";
    }
    void questionCheck() {
        QFETCH(bool, present);
        QFETCH(QString, question);
        QFETCH(QString, error);
        const std::optional<std::string> value =
            present ? std::optional<std::string>(question.toStdString()) : std::nullopt;
        QCOMPARE(QimenCreate::questionError(value), error);

        // The holder's check runs on its record's question and is what the panel shows.
        QimenCreate state({});
        if (present) state.setQuestion(question);
        // Made after setQuestion(), so what is counted comes from validate() alone. A passing
        // check leaves the text empty as it was and sends nothing; a failing one changes it once.
        QSignalSpy checks(&state, &QimenCreate::questionCheckChanged);
        QCOMPARE(state.validate(), error.isEmpty());
        QCOMPARE(state.questionCheck(), error);
        QCOMPARE(checks.count(), error.isEmpty() ? 0 : 1);
    }

    void theQuestionCheckClearsWhenTheChartStartsAgain_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("reset") << "reset";
        QTest::newRow("load") << "load";
        QTest::newRow("start") << "start";
    }
    // The message is a result kept from the last validate(), not something worked out from the
    // question as it stands. That is why typing leaves it in place and why each way of starting
    // again has to clear it.
    void theQuestionCheckClearsWhenTheChartStartsAgain() {
        QFETCH(QString, step);
        FixedClock clock;
        QimenCreate state(clock.fn());
        QVERIFY(!state.validate());
        QCOMPARE(state.questionCheck(), QStringLiteral("卦题不能为空"));
        state.setQuestion("");
        QCOMPARE(state.questionCheck(), QStringLiteral("卦题不能为空"));  // typing does not clear it
        if (step == "reset") state.reset();
        if (step == "load") state.load(Qimen(Qimen::Fields{7, std::nullopt, "问", std::nullopt, std::nullopt, 1}));
        // The question is still empty at this point, and the message goes all the same: starting
        // clears the old result without checking anew.
        if (step == "start") state.fixMoment();
        QCOMPARE(state.questionCheck(), QString());
    }

    // A list card names the escape and ju its chart page draws: the record's
    // zone, true solar time and school choices all move the board's moment
    // or method, and the card follows each as the page does.
    void theCardsJuIsTheChartPagesJu_data() {
        QTest::addColumn<QString>("date");  // "" for a record without one
        QTest::addColumn<QString>("zone");  // "" for a record saved before zones
        QTest::addColumn<double>("longitude");  // NaN: clock time, no true solar time
        QTest::addColumn<QString>("school");
        QTest::addColumn<bool>("differsFromClock");  // the board is not the clock's at UTC+8 by the house method
        const double clock = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("北京时间") << "2024-06-01 12:00:00" << "Asia/Shanghai" << clock << "{}" << false;
        QTest::newRow("saved before zones") << "2024-06-01 12:00:00" << "" << clock << "{}" << false;
        // A new yuan begins at 23:00 on 3 June 2024 (Beijing): 阳遁5局, then 阳遁2局.
        QTest::newRow("东京 past 23:00, Beijing before") << "2024-06-03 23:30:00" << "Asia/Tokyo" << clock << "{}"
                                                       << true;
        // 11:30 in New York summer time is 15:30 UTC and 23:30 in Beijing, half an hour into the
        // new yuan, while the bare clock reading of 11:30 still lies in the old one.
        QTest::newRow("纽约 summer time, Beijing past 23:00") << "2024-06-03 11:30:00" << "America/New_York"
                                                            << clock << "{}" << true;
        // 87.6° is 32.4° west of the 120° meridian, at four minutes a degree about 130 minutes. So
        // 00:30 on 4 June goes back to roughly 22:20 on 3 June, before the change at 23:00.
        QTest::newRow("真太阳时 乌鲁木齐, back before 23:00") << "2024-06-04 00:30:00" << "Asia/Shanghai" << 87.6
                                                             << "{}" << true;
        // 1.47° east of 120° is about six minutes, too little to leave the double hour around
        // noon, so the ju stays that of the clock.
        QTest::newRow("真太阳时 上海, a few minutes on") << "2024-06-01 12:00:00" << "Asia/Shanghai" << 121.47
                                                       << "{}" << false;
        // 置闰 draws the summer solstice's 阴遁 from 芒种's run on: 阴遁3局 where 拆补 has 阳遁3局.
        QTest::newRow("置闰") << "2024-06-20 12:00:00" << "Asia/Shanghai" << clock << R"({"qimen.ju":"zhirun"})"
                            << true;
        QTest::newRow("置闰 before its leap") << "2024-06-01 12:00:00" << "Asia/Shanghai" << clock
                                            << R"({"qimen.ju":"zhirun"})" << true;
        // A zone name that cannot be resolved still gives a board, the same one as the clock time
        // read at UTC+8.
        QTest::newRow("a zone this system lacks") << "2024-06-01 12:00:00" << "Mars/Olympus" << clock << "{}"
                                                  << false;
        QTest::newRow("no date") << "" << "Asia/Shanghai" << clock << "{}" << false;
        // For this row and the one without a date the test returns before the last column is
        // compared, so its value has no effect.
        QTest::newRow("outside the calendar") << "2300-01-01 12:00:00" << "Asia/Shanghai" << clock << "{}" << false;
    }
    void theCardsJuIsTheChartPagesJu() {
        QFETCH(QString, date);
        QFETCH(QString, zone);
        QFETCH(double, longitude);
        QFETCH(QString, school);
        QFETCH(bool, differsFromClock);
        tarnel::test::TestLists lists;
        Qimen::Fields f{};
        f.id = 31;
        f.question = "问";
        f.createdAt = 1;
        if (!date.isEmpty()) f.date = CivilDateTime::parse(date.toStdString());
        if (!zone.isEmpty()) f.zone = zone.toStdString();
        // NaN stands for "no longitude" in a column of plain doubles. It is unequal even to
        // itself, so it has to be tested with isnan.
        if (!std::isnan(longitude)) {
            f.isSolar = true;
            f.longitude = longitude;
        }
        f.school = school.toStdString();
        QVERIFY(lists.qimen.add(Qimen(f)));
        QCOMPARE(lists.qimen.count(), 1);
        // Finds the role number by its name, as a QML delegate would address it, and reads row 0,
        // which is the one record in the list.
        const auto role = [&](const char* name) {
            return lists.qimen.data(lists.qimen.index(0), lists.qimen.roleNames().key(name)).toString();
        };

        FixedClock now;
        QimenCreate page(now.fn());
        page.setList(&lists.qimen);
        // The page opens the record through the same list the card reads, so both start from the
        // same stored data.
        QVERIFY(page.open(31));
        QimenPanelModel panel;
        panel.setSource(&page);
        if (date.isEmpty() || date.startsWith("2300")) {
            // No board of its own (the page of a record without a date draws
            // the present moment): the card names no ju rather than another's.
            QCOMPARE(role("dunJu"), QString());
            QCOMPARE(role("title"), QString());
            return;
        }
        // Card and page come to their texts separately, so comparing them catches a zone,
        // longitude or school choice that one of them leaves out.
        QCOMPARE(role("dunJu"), panel.dunJuText());
        QCOMPARE(role("title"), panel.pillarsText());
        QVERIFY(!role("dunJu").isEmpty());
        // The rows that move the moment or the method do change the ju: a
        // card drawn from the clock by the house method would be wrong there.
        const auto naive = tarnel::qimen::buildQimenBoard(*f.date, tarnel::calendar::ChineseCalendar::instance());
        // Compares two truth values, so it checks both ways. For 东京 the clock's board says 阳遁2局
        // and the card 阳遁5局, which must differ; a row marked false fails if the card strays from
        // the clock's board.
        QCOMPARE(role("dunJu") != QString::fromStdString(naive.dunJu.toString()), differsFromClock);
    }

    // The list keeps board texts by what the board depends on: records of one
    // clock time under other zones or methods keep their own ju.
    void recordsOfOneClockTimeKeepTheirOwnJu() {
        tarnel::test::TestLists lists;
        // Half an hour after the change of yuan, so a shift of one hour by zone is enough to reach
        // another ju.
        const auto at = CivilDateTime::parse("2024-06-03 23:30:00");
        std::vector<Qimen> records;
        for (const auto& [id, zone, school] : std::vector<std::tuple<int, std::string, std::string>>{
                 {1, "Asia/Shanghai", "{}"}, {2, "Asia/Tokyo", "{}"}, {3, "Asia/Shanghai", R"({"qimen.ju":"zhirun"})"}}) {
            Qimen::Fields f{};
            f.id = id;
            f.date = at;
            f.zone = zone;
            f.school = school;
            f.createdAt = id;
            records.emplace_back(f);
        }
        QVERIFY(lists.qimen.addList(records));
        QCOMPARE(lists.qimen.count(), 3);
        // Collected by record id, so the test does not depend on the order in which the list shows
        // its rows.
        QMap<qint64, QString> ju;
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = lists.qimen.index(row);
            ju[lists.qimen.data(index, lists.qimen.roleNames().key("recordId")).toLongLong()] =
                lists.qimen.data(index, lists.qimen.roleNames().key("dunJu")).toString();
        }
        for (const qint64 id : {1, 2, 3}) {
            FixedClock now;
            QimenCreate page(now.fn());
            page.setList(&lists.qimen);
            QVERIFY(page.open(id));
            QimenPanelModel panel;
            panel.setSource(&page);
            QCOMPARE(ju.value(id), panel.dunJuText());
        }
        // Fixed texts in addition to the comparison with the page, which would also hold if card
        // and page were wrong in the same way.
        QCOMPARE(ju.value(1), QStringLiteral("阳遁2局"));
        QCOMPARE(ju.value(2), QStringLiteral("阳遁5局"));  // 22:30 in Beijing: the yuan before
        // Records 1 and 3 share clock time and zone, so the school choice alone has to keep their
        // texts apart.
        QVERIFY(ju.value(3) != ju.value(1));
    }

    void saveHandsACopyAndStartsAfresh() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        tarnel::test::TestLists lists;
        state.setList(&lists.qimen);

        // A new chart keeps the marker: the list inserts it under a new id.
        state.fixMoment();
        state.setQuestion("   ");
        // Must be read before save(): saving resets the state, and the fresh chart has a creation
        // instant of its own.
        const auto createdAt = state.value().createdAt();
        QVERIFY(state.save());
        QCOMPARE(lists.qimen.count(), 1);
        const auto added0 = lists.qimen.record(lists.qimen.idAt(0));
        QVERIFY(added0.has_value());
        // The marker must not end up as a stored id; the list has replaced it with a real one
        // while the creation instant came through unchanged.
        QVERIFY(added0->id() != tarnel::store::kAutoIncrement);
        QCOMPARE(added0->createdAt(), createdAt);
        QCOMPARE(added0->question().value(), std::string("   "));  // blanks saved as they are
        QVERIFY(!state.value().date());  // reset after saving

        // An opened record is saved under its own id, createdAt untouched;
        // without a date it stays without one.
        QVERIFY(!state.remove());  // nothing opened: nothing to remove
        QCOMPARE(lists.qimen.count(), 1);
        // The list does not hold id 99, so saving adds it and the count goes from 1 to 2. The
        // record keeps 99 where a new chart would get a new id.
        state.load(Qimen(Qimen::Fields{99, std::nullopt, "问", std::nullopt, std::nullopt, 123}));
        QVERIFY(state.opened());
        state.setSummary("改过");
        QVERIFY(state.save());
        QCOMPARE(lists.qimen.count(), 2);
        const auto added1 = lists.qimen.record(99);
        QVERIFY(added1.has_value());
        QCOMPARE(added1->id(), 99);
        QCOMPARE(added1->createdAt(), 123);
        // fixMoment() was not called for this record, and save() does not fill in the present
        // moment by itself.
        QVERIFY(!added1->date());
        QCOMPARE(added1->summary().value(), std::string("改过"));
        // The page that saved is closing: it stays the opened record's page,
        // while the state is already a fresh chart.
        QVERIFY(state.opened());
        QVERIFY(!state.stored());
        // opened() and stored() part ways after a save: the first describes the page and lasts
        // until this reset, the second describes the record now held.
        state.reset();
        QVERIFY(!state.opened());

        // Removing goes by the stored record's own id.
        QVERIFY(lists.qimen.add(Qimen(Qimen::Fields{42, std::nullopt, "删", std::nullopt, std::nullopt, 5})));
        QCOMPARE(lists.qimen.count(), 3);
        QVERIFY(state.open(42));
        QVERIFY(state.remove());
        // Both lookups below matter: a count of 2 alone would also fit if the wrong record had
        // been removed.
        QCOMPARE(lists.qimen.count(), 2);
        QVERIFY(!lists.qimen.record(42).has_value());
        QVERIFY(lists.qimen.record(99).has_value());
    }

    void aFailedSaveKeepsWhatWasTyped() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        // With the lists in their broken state the save cannot succeed. In contrast to a
        // successful save, the state must not be reset, or the user's text would be lost with
        // nothing stored.
        tarnel::test::TestLists lists(tarnel::test::TestLists::State::broken);
        state.setList(&lists.qimen);
        state.fixMoment();
        state.setQuestion("问出行");
        state.setSummary("未存");
        QVERIFY(!state.save());
        QCOMPARE(state.value().question().value(), std::string("问出行"));
        QCOMPARE(state.value().summary().value(), std::string("未存"));
        QVERIFY(state.value().date().has_value());
    }

    // --- the panel ---------------------------------------------------------

    void panelShowsTheBoardOfTheMoment() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        // 23:30 on 1999-12-31: the day is already 2000-01-01's 戊午 (a 甲寅-week
        // day before 己未, so its fu tou is 甲寅: middle yuan; 冬至 middle is 7).
        const CivilDateTime moment{1999, 12, 31, 23, 30, 0};
        state.setDate(moment);
        // The panel holds no moment of its own to set; it takes date and board from the state
        // given to setSource().
        QimenPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.dateText(), QStringLiteral("1999-12-31"));  // the calendar day as entered
        QCOMPARE(panel.timeText(), QStringLiteral("23:30"));
        QCOMPARE(panel.pillarsText(), QStringLiteral("己卯 丙子 戊午 壬子"));
        QCOMPARE(panel.dunJuText(), QStringLiteral("阳遁7局"));
        QVERIFY(panel.errorText().isEmpty());

        // The cells stand in board order and match the calculators.
        const auto board = tarnel::qimen::buildQimenBoard(moment, tarnel::calendar::ChineseCalendar::instance());
        QCOMPARE(panel.headerLine(), QString::fromStdString(board.headerLine()));
        const QVariantList cells = panel.cells();
        QCOMPARE(cells.size(), 9);
        // The palaces as they stand on the board, read row by row: 4 9 2, then 3 5 7, then 8 1 6.
        // Index 4 is therefore palace 5, the centre, which is checked by itself further down.
        const int order[9] = {4, 9, 2, 3, 5, 7, 8, 1, 6};
        for (int i = 0; i < 9; ++i) {
            const QVariantMap cell = cells[i].toMap();
            const auto& expected = board.cell(order[i]);
            QCOMPARE(cell["palace"].toInt(), order[i]);
            QCOMPARE(cell["diPan"].toString(), QString::fromStdString(expected.diPan));
            // Door, god and heaven stem are optional in the board, and a cell shows a missing one
            // as empty text. The centre takes this path.
            QCOMPARE(cell["door"].toString(), QString::fromStdString(expected.door.value_or("")));
            QCOMPARE(cell["god"].toString(), QString::fromStdString(expected.god.value_or("")));
            QString heaven;
            // The cell hands out the heaven stems in parts, each a map with its own text. Joined
            // in order they must give the board's whole string again.
            for (const auto& part : cell["heaven"].toList()) heaven += part.toMap()["text"].toString();
            QCOMPARE(heaven, QString::fromStdString(expected.tianPan.value_or("")));
        }
        // The centre: the escape and ju and its earth stem, nothing else, no message.
        const QVariantMap centre = cells[4].toMap();
        QVERIFY(centre["centre"].toBool());
        QCOMPARE(centre["centreText"].toString(), QStringLiteral("阳遁7局"));
        QVERIFY(centre["heaven"].toList().isEmpty() && centre["stars"].toList().isEmpty());
        QVERIFY(centre["door"].toString().isEmpty() && centre["god"].toString().isEmpty());
        QCOMPARE(centre["diPan"].toString().size(), 1);
        // The centre has no stem pair to explain, so its meaning is empty instead of an error.
        QCOMPARE(panel.meaning(5), QString());
        // An outer palace's message is its stem pairs' meanings.
        const auto& p7 = board.cell(7);
        // The heaven stem is read without a check, which holds for an outer palace such as 7 but
        // would not for the centre.
        QCOMPARE(panel.meaning(7), QString::fromStdString(*tarnel::qimen::composeMeaning(*p7.tianPan, p7.diPan)));
        QVERIFY(panel.meaning(7).endsWith('\n'));
    }

    void panelFollowsTheDateAndReturnsToItsOpeningMoment() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        state.setDate(CivilDateTime{2024, 6, 1, 12, 0, 0});
        QimenPanelModel panel;
        panel.setSource(&state);
        // Connected after setSource(), so the first build of the board is not counted.
        QSignalSpy rebuilt(&panel, &QimenPanelModel::boardChanged);
        state.setQuestion("不重算");
        QCOMPARE(rebuilt.count(), 0);
        state.pickDate(2001, 1, 1);
        state.pickTime(5, 5);
        // Each pick rebuilds the board at once: one for the date and one for the time, none held
        // back until both are in.
        QCOMPARE(rebuilt.count(), 2);
        QCOMPARE(panel.dateText() + " " + panel.timeText(), QStringLiteral("2001-01-01 05:05"));
        // The opening moment is the one the state held when the panel was attached. Restoring
        // writes it back into the state, seconds included, so the record changes and not just the
        // display.
        panel.restoreInitDate();
        QCOMPARE(text(state.value().date()), QStringLiteral("2024-06-01 12:00:00"));
        QCOMPARE(panel.initDateText(), QStringLiteral("2024-06-01 12:00"));
    }

    void panelOpenedWithoutDateKeepsItEmpty() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        QimenPanelModel panel;
        panel.setSource(&state);
        QCOMPARE(panel.dateText(), QStringLiteral("2024-03-01"));  // now, not stored
        // Showing a board for the present must not store that moment, or merely looking at a
        // record without a date would give it one.
        QVERIFY(!state.value().date());
        QCOMPARE(panel.cells().size(), 9);
    }

    void panelOutsideTheCalendarSaysSo() {
        FixedClock clock;
        QimenCreate state(clock.fn());
        state.setDate(CivilDateTime{2500, 1, 1, 0, 0, 0});  // e.g. from a spreadsheet
        QimenPanelModel panel;
        panel.setSource(&state);
        QVERIFY2(panel.errorText().startsWith("无法排盘："), qPrintable(panel.errorText()));
        // No board means no cells at all, and a meaning asked for by palace comes back empty, so
        // nothing from another moment stays on show. The entered date remains visible below so
        // that it can be corrected.
        QVERIFY(panel.cells().isEmpty());
        QCOMPARE(panel.meaning(7), QString());
        QCOMPARE(panel.dateText(), QStringLiteral("2500-01-01"));
    }

    // --- the tag field's rules -----------------------------------------------

    void tagRule_data() {
        QTest::addColumn<QString>("typed");
        // Consumed and tag are separate answers: two blanks are consumed yet give no tag, while a
        // single separator in an empty field is not consumed.
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QString>("tag");  // "-" = none
        QTest::newRow("comma after text") << "a," << true << "a";
        QTest::newRow("blank after text") << "b " << true << "b";
        QTest::newRow("text is trimmed") << "  卦 " << true << "卦";
        QTest::newRow("comma in an empty field") << "," << false << "-";
        QTest::newRow("blank in an empty field") << " " << false << "-";
        QTest::newRow("two blanks give nothing") << "  " << true << "-";
        QTest::newRow("leading blank then text and comma") << " a," << true << "a";
        // The blank at the end is taken as the separator first, so the comma before it stays
        // inside the tag: "a,b " gives the one tag "a,b".
        QTest::newRow("blank tried before comma") << "a,b " << true << "a,b";
        QTest::newRow("no separator yet") << "abc" << false << "-";
        QTest::newRow("full-width comma separates") << "甲，乙" << true << "甲";
        QTest::newRow("enumeration comma separates") << "甲、" << true << "甲";
        QTest::newRow("full-width comma in an empty field") << "，" << false << "-";
        // The blank separates here and leaves "," as the piece; stripped of separators it is
        // empty, so there is no tag. In the next row ",甲" is stripped the same way and leaves 甲.
        QTest::newRow("a lone comma then a blank gives nothing") << ", " << true << "-";
        QTest::newRow("separators around a piece are dropped") << ",甲 " << true << "甲";
    }
    void tagRule() {
        QFETCH(QString, typed);
        QFETCH(bool, consumed);
        QFETCH(QString, tag);
        const auto result = tarnel::app::tagFromEditedText(typed);
        QCOMPARE(result.consumed, consumed);
        // The dash stands for "no tag", so a tag that is present but empty would fail here instead
        // of passing as none.
        QCOMPARE(result.tag.value_or("-"), tag);
    }

    void tagInputKeepsOrderAndRepeats() {
        TagInput input;
        QVERIFY(input.edit("a,"));
        QVERIFY(!input.edit(","));
        QVERIFY(input.edit("b "));
        // Submitting takes the text without a separator at its end and trims it, and the second
        // "a" is accepted although the first is still there.
        QVERIFY(input.submit(" a "));
        QVERIFY(!input.submit("   "));  // nothing to add, the field keeps its text
        QVERIFY(!input.submit(","));  // a lone separator is no tag
        QVERIFY(!input.submit(" 、 "));
        QCOMPARE(input.tags(), (QStringList{"a", "b", "a"}));
        // Removal goes by position: the first "a" goes and the equal one at the end stays.
        input.removeAt(0);
        input.removeAt(5);  // out of range: ignored
        QCOMPARE(input.tags(), (QStringList{"b", "a"}));
    }

    // --- the message queue ---------------------------------------------------

    void messagesQueueOrReplace() {
        MessageQueue queue;
        queue.show("已保存");
        QCOMPARE(queue.text(), QStringLiteral("已保存"));
        QCOMPARE(queue.duration(), MessageQueue::kShort);
        queue.show("第二条", MessageQueue::kLong);
        // pending() counts the messages still waiting, without the one on show.
        QCOMPARE(queue.pending(), 1);
        queue.dismiss();  // the close button: the next one follows
        QCOMPARE(queue.text(), QStringLiteral("第二条"));
        QCOMPARE(queue.duration(), MessageQueue::kLong);
        queue.show("第三条");
        // At this moment 第二条 is showing and 第三条 waits. Replacing drops both, so the dismiss
        // further down leaves nothing to follow.
        queue.replace("乙+丙：……");  // a meaning removes everything else at once
        QCOMPARE(queue.text(), QStringLiteral("乙+丙：……"));
        QCOMPARE(queue.pending(), 0);
        QCOMPARE(queue.duration(), MessageQueue::kLong);
        queue.dismiss();
        QVERIFY(!queue.showing());
    }

    void messagesGoAwayByThemselves() {
        MessageQueue queue;
        // The short durations keep the test quick. The waits below run the event loop, which the
        // queue needs to move on by itself from the first message to the second and then to none.
        queue.show("一", 30);
        queue.show("二", 30);
        QTRY_COMPARE_WITH_TIMEOUT(queue.text(), QStringLiteral("二"), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!queue.showing(), 1000);
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(QimenCreateTest)

#include "tst_qimen_create.moc"
