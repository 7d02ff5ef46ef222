// The Four Pillars creation state and the input screen's view model without
// QML: setters, the lunar date text, saving (pillars text formed anew, the
// opened record's id kept, a failed write losing nothing), the name and
// longitude checks, the longitude field's kept text, the region pick and the dice.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "bazi_create.h"
#include "bazi_input_model.h"
#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "test_lists.h"
#include "ui_test_support.h"

using tarnel::CivilDateTime;
using tarnel::store::Bazi;

namespace {

/// A clock that stands still at a chosen moment.
struct FixedClock {
    // The seconds are not zero, so comparing a whole moment with this one also covers them, while
    // the minute text for the same value reads just 10:30.
    CivilDateTime at{2024, 3, 1, 10, 30, 15};
    std::function<CivilDateTime()> fn() {
        // The function captures this object's address and reads the moment at call time, so the
        // clock must outlive the state that holds the function. The tests declare the clock before
        // the state, which destroys it after the state.
        return [this] { return at; };
    }
};

// Expected texts come from the same calendar calculation as the chart code, so a comparison with
// them proves which moment was used, not that the pillars themselves are right.
std::string pillarsOf(const CivilDateTime& t) {
    return tarnel::bazi::siZhuOf(t, tarnel::calendar::ChineseCalendar::instance());
}

}  // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for the slot of the same name. The objects are local to the slots, so no test relies on another
// having run before it.
class BaziCreateTest : public QObject {
    Q_OBJECT

private slots:
    void freshStateHasTheDefaults() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        const Bazi& r = state.value();
        // A record that is not stored yet carries this placeholder id; the list gives it a real
        // one when it is added.
        QCOMPARE(r.id(), tarnel::store::kAutoIncrement);
        QCOMPARE(r.gender(), 1);
        QVERIFY(!r.isLunar() && !r.isSolar());
        QVERIFY(!r.name() && !r.date() && !r.region() && !r.longitude() && !r.summary() && !r.tags() && !r.siZhu());
        // The record has no date, as checked above, yet the text shows the clock's moment: the
        // display falls back to now without writing it into the record.
        QCOMPARE(state.dateText(), QStringLiteral("2024-03-01 10:30"));
        QCOMPARE(state.longitudeText(), QString());
    }

    // Two signals are counted side by side: one for a change to the record, one for a change that
    // makes the chart out of date. Name, summary and tags raise just the first; the fields the
    // chart is computed from raise both.
    void onlyChartFieldsRebuildTheChart() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        QSignalSpy changed(&state, &BaziCreate::recordChanged);
        QSignalSpy chart(&state, &BaziCreate::chartInputChanged);
        state.setName("张三");
        state.setSummary("断语");
        state.setTags({"a", "b"});
        QCOMPARE(changed.count(), 3);
        QCOMPARE(chart.count(), 0);
        state.setGender(0);
        state.setIsSolar(true);
        state.setLongitude(116.4);
        state.setDate(CivilDateTime{2020, 1, 2, 3, 4, 0});
        // Gender, true solar time, longitude and date make four, one announcement per setter.
        QCOMPARE(chart.count(), 4);
        state.setRegion("东城区", 116.416334);
        // The region and its longitude arrive in one call and must give one announcement, not two,
        // or the chart would be rebuilt twice for a single pick.
        QCOMPARE(chart.count(), 5);
        QCOMPARE(state.value().region(), std::optional<std::string>("东城区"));
        // Setting a value it already has announces nothing.
        state.setGender(0);
        // Three text fields, four chart fields and the region make 8; the repeated gender adds
        // nothing.
        QCOMPARE(changed.count(), 8);
        // Changing only isLunar never touches the chart.
        state.pickMoment(2020, 1, 2, 3, 4, true);
        // The moment picked equals the date set above, including its zero seconds, so the lunar
        // flag is the sole difference and the chart count stays at 5.
        QCOMPARE(chart.count(), 5);
        QVERIFY(state.isLunar());
    }

    void lunarTextAndPickedMoments_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("lunar");
        QTest::newRow("new year 2024") << "2024-02-10 08:05"
                                       << "二〇二四年正月初一 08:05";
        // A leap month repeats the number of the month before it, so the text needs the 闰 mark to
        // tell the two second months of 2023 apart.
        QTest::newRow("leap second month 2023") << "2023-03-22 23:59"
                                                << "二〇二三年闰二月初一 23:59";
        QTest::newRow("twentieth") << "2024-03-29 00:00"
                                   << "二〇二四年二月二十 00:00";
    }
    void lunarTextAndPickedMoments() {
        QFETCH(QString, moment);
        QFETCH(QString, lunar);
        BaziCreate state(BaziCreate::Clock{});
        // The rows must hold moments that parse can read, because its result is dereferenced at
        // once.
        const auto t = *CivilDateTime::parse(moment.toStdString());
        QVERIFY(state.pickMoment(t.year, t.month, t.day, t.hour, t.minute, true));
        QCOMPARE(state.lunarText(), lunar);
        QCOMPARE(state.dateText(), moment);
        // A pick has minute precision and stores zero seconds, unlike a date taken from the clock,
        // which keeps its seconds.
        QCOMPARE(state.value().date()->second, 0);
    }

    void aPickOfADayThatDoesNotExistChangesNothing() {
        BaziCreate state(BaziCreate::Clock{});
        // 2023 is not a leap year, so 29 February does not exist. The pick is refused as a whole,
        // not moved to 1 March, and the date stays unset.
        QVERIFY(!state.pickMoment(2023, 2, 29, 0, 0, false));
        QVERIFY(!state.hasDate());
    }

    void startWithoutDateFixesNowAndFormsThePillars() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        state.setIsSolar(true);
        state.setLongitude(116.4);
        state.formSiZhu();
        // Forming the pillars without a date first writes the clock's moment into the record,
        // seconds included, so the chart and the stored date describe the same instant.
        QCOMPARE(*state.value().date(), clock.at);
        // The text describes the clock time as entered, not the corrected one.
        QCOMPARE(state.siZhu().toStdString(), pillarsOf(clock.at));
    }

    // Follows one state through two saves: first an opened record that must be updated in place,
    // then a new chart that must become a second record. What was stored is read back from the
    // list, since a successful save empties the state.
    void savingFormsThePillarsOfTheSavedMomentAndKeepsTheOpenedId() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        tarnel::test::TestLists lists;
        state.setList(&lists.bazi);
        const CivilDateTime first{1990, 6, 15, 12, 0, 0};
        const CivilDateTime later{2024, 2, 5, 8, 0, 0};
        // The creation stamp is a fixed value, so the check after saving can tell a kept stamp
        // from a newly made one.
        QVERIFY(lists.bazi.add(
            Bazi(Bazi::Fields{tarnel::store::kAutoIncrement, "李四", 0, first, false, false, std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt, 1'600'000'000'000, pillarsOf(first)})));
        const qint64 id = lists.bazi.idAt(0);
        QVERIFY(state.open(id));
        // The date changed on the panel; the stored text must follow it.
        state.pickMoment(later.year, later.month, later.day, later.hour, later.minute, true);
        QVERIFY(state.opened());
        QVERIFY(state.save());
        // Still one record, so the save replaced the opened one and did not add a copy.
        QCOMPARE(lists.bazi.count(), 1);
        const auto added0 = lists.bazi.record(id);
        QVERIFY(added0.has_value());
        QCOMPARE(added0->id(), id);
        // The record was stored with the pillars of the first moment and nothing here calls
        // formSiZhu after the pick, so the save itself must form the text again.
        QCOMPARE(*added0->siZhu(), pillarsOf(later));
        QVERIFY(added0->isLunar());
        QCOMPARE(added0->createdAt(), 1'600'000'000'000);
        // Saved: a fresh state; the closing page stays an opened one.
        QVERIFY(!state.stored());
        QVERIFY(!state.hasDate());
        QVERIFY(state.opened());
        // Saving leaves the opened flag set, so reset is needed before the state counts as a new
        // chart.
        state.reset();
        QVERIFY(!state.opened());
        // A new chart keeps the new-record id.
        state.setName("王五");
        // The new chart has no date, so this takes the clock's moment; the pillars compared at the
        // end are therefore those of the clock.
        state.formSiZhu();
        QVERIFY(state.save());
        QCOMPARE(lists.bazi.count(), 2);  // a new record beside the first, not in its place
        std::optional<Bazi> added1;
        // Searches by id instead of assuming a row, so the test does not depend on how the list
        // orders the two records. With two rows and one known id, a single row can match.
        for (int row = 0; row < lists.bazi.count(); ++row) {
            if (lists.bazi.idAt(row) != id) added1 = lists.bazi.record(lists.bazi.idAt(row));
        }
        QVERIFY(added1.has_value());
        QCOMPARE(added1->name().value_or(""), std::string("王五"));
        QCOMPARE(*added1->siZhu(), pillarsOf(clock.at));
    }

    void aFailedSaveKeepsEverything() {
        BaziCreate state(BaziCreate::Clock{});
        // The lists are made in their broken state, so the write fails and save must return false.
        // The typed text has to survive, because a successful save would have cleared it.
        tarnel::test::TestLists lists(tarnel::test::TestLists::State::broken);
        state.setList(&lists.bazi);
        state.setName("赵六");
        state.setSummary("要紧的话");
        QVERIFY(!state.save());
        QCOMPARE(state.name(), QStringLiteral("赵六"));
        QCOMPARE(state.summary(), QStringLiteral("要紧的话"));
    }

    void removeHandsTheStoredRecordToTheList() {
        BaziCreate state(BaziCreate::Clock{});
        tarnel::test::TestLists lists;
        state.setList(&lists.bazi);
        QVERIFY(!state.remove());  // a new chart has nothing to remove
        // The stamps 1 and 2 agree with the order of adding, so 甲 ends up at row 1 and 乙 at row 0.
        QVERIFY(lists.bazi.add(
            Bazi(Bazi::Fields{tarnel::store::kAutoIncrement, "甲", 1, std::nullopt, false, false, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, 1, std::nullopt})));
        QVERIFY(lists.bazi.add(
            Bazi(Bazi::Fields{tarnel::store::kAutoIncrement, "乙", 1, std::nullopt, false, false, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt, 2, std::nullopt})));
        const qint64 first = lists.bazi.idAt(1);  // newest first: 乙, then 甲
        QVERIFY(state.open(first));
        QCOMPARE(state.name(), QStringLiteral("甲"));
        QVERIFY(state.remove());
        QCOMPARE(lists.bazi.count(), 1);
        // The count alone would also fit if 乙 had been removed; looking up the id proves that the
        // opened record is the one that went.
        QVERIFY(!lists.bazi.record(first).has_value());
    }

    // --- the input screen ---------------------------------------------------

    void longitudeFieldKeepsTheLongestValidLeadingPart_data() {
        // The text is read from the left and cut at the first character that cannot continue a
        // number; nothing after the cut is picked up again, so "1-2" gives "1" and not "12".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("two points") << "12.3.4"
                                    << "12.3";
        QTest::newRow("letters") << "abc"
                                 << "";
        // A lone minus is kept although it is no number yet; dropping it would make a negative
        // longitude impossible to type.
        QTest::newRow("minus alone") << "-"
                                     << "-";
        QTest::newRow("minus inside") << "1-2"
                                      << "1";
        QTest::newRow("negative decimal then junk") << "-180.5x"
                                                    << "-180.5";
        QTest::newRow("point first") << ".5"
                                     << ".5";
        // Blanks are not trimmed: the first character already fails, so the 12 behind it is lost
        // too.
        QTest::newRow("blank first") << " 12"
                                     << "";
        QTest::newRow("full-width digits") << "１２"
                                           << "";
    }
    void longitudeFieldKeepsTheLongestValidLeadingPart() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(BaziInputModel::longitudeFieldText(typed), kept);
    }

    // The checks go from empty to not a number to out of range, and the first that fails gives the
    // message. An empty message means the text passed.
    void longitudeChecksInOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "经度不能为空";
        QTest::newRow("minus") << "-"
                               << "经度必须为数字";
        QTest::newRow("point") << "."
                               << "经度必须为数字";
        QTest::newRow("181") << "181"
                             << "经度必须在-180~180之间";
        QTest::newRow("-180.01") << "-180.01"
                                 << "经度必须在-180~180之间";
        // Both limits are allowed: -180 and 180 pass, while -180.01 fails.
        QTest::newRow("-180") << "-180"
                              << "";
        QTest::newRow("180") << "180"
                             << "";
        QTest::newRow("0") << "0"
                           << "";
        QTest::newRow("116.4") << "116.4"
                               << "";
    }
    void longitudeChecksInOrder() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(BaziInputModel::longitudeCheck(text), message);
    }

    void typingTheLongitudeStoresItWhenItReadsAsANumber() {
        BaziCreate state(BaziCreate::Clock{});
        BaziInputModel input;
        input.setSource(&state);
        state.setIsSolar(true);
        // The field is shown when true solar time is on and longitude mode is chosen; without
        // both, validate would skip the longitude checks below.
        input.setLongitudeMode(true);
        QSignalSpy field(&input, &BaziInputModel::longitudeTextChanged);
        input.editLongitude("12.3.4");
        QCOMPARE(input.longitudeText(), QStringLiteral("12.3"));
        QCOMPARE(*state.value().longitude(), 12.3);
        // The same kept text is announced again so the field drops the extra point.
        input.editLongitude("12.3.");
        // The text stays "12.3" through the second edit, yet the signal must fire again, or the
        // input field would go on showing the extra point.
        QCOMPARE(field.count(), 2);
        input.editLongitude("-");
        QCOMPARE(*state.value().longitude(), 12.3);  // "-" alone keeps the value
        input.editLongitude("abc");
        QCOMPARE(input.longitudeText(), QString());
        QVERIFY(!input.validate());
        // The name is also missing here, so a false result alone would prove little; the message
        // shows that the longitude was checked. "abc" is cut to nothing, hence the message for
        // empty text and not the one for a non-number.
        QCOMPARE(input.longitudeError(), QStringLiteral("经度不能为空"));
        input.editLongitude("181");
        QVERIFY(!input.validate());
        QCOMPARE(input.longitudeError(), QStringLiteral("经度必须在-180~180之间"));
        input.editLongitude("-180");
        state.setName("甲");
        QVERIFY(input.validate());
        QCOMPARE(*state.value().longitude(), -180.0);
    }

    void startNeedsAName() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        BaziInputModel input;
        input.setSource(&state);
        QVERIFY(!input.start());
        QCOMPARE(input.nameError(), QStringLiteral("命主不能为空"));
        // A refused start must leave the state untouched: no moment is fixed and no pillars are
        // formed.
        QVERIFY(!state.hasDate());
        QVERIFY(state.siZhu().isEmpty());
        // The spy is attached after the failed start, so it counts just what typing causes: one
        // signal when the message goes, and none for the second edit, which has no message left to
        // clear.
        QSignalSpy errors(&input, &BaziInputModel::errorsChanged);
        input.editName("张");
        // The message goes as the name is typed, before the next start.
        QCOMPARE(input.nameError(), QString());
        QCOMPARE(errors.count(), 1);
        input.editName("张三");
        QCOMPARE(errors.count(), 1);
        QVERIFY(input.start());
        QCOMPARE(input.nameError(), QString());
        QCOMPARE(state.siZhu().toStdString(), pillarsOf(clock.at));
    }

    void theLongitudeIsCheckedOnlyWhileItsFieldIsShown() {
        BaziCreate state(BaziCreate::Clock{});
        BaziInputModel input;
        input.setSource(&state);
        state.setName("张三");
        input.setLongitudeMode(true);
        QVERIFY(!input.showLongitude());
        QVERIFY(input.validate());  // true solar time off: no field, no check
        state.setIsSolar(true);
        QVERIFY(input.showLongitude());
        // The longitude is as empty as in the passing check above; what differs is that its field
        // is now visible.
        QVERIFY(!input.validate());
        input.setLongitudeMode(false);
        QVERIFY(input.showAddress());
        QVERIFY(input.validate());  // address mode without region: not checked
    }

    void theRegionPickerOpensAtTheLastChosenArea() {
        BaziCreate state(BaziCreate::Clock{});
        BaziInputModel input;
        input.setSource(&state);
        std::vector<std::pair<std::string, std::string>> asked;
        input.setLongitudeLookup([&](const std::string& area, const std::string& city) -> std::optional<double> {
            asked.emplace_back(area, city);
            if (area == "朝阳区" && city == "北京市") return 116.443136;
            return std::nullopt;
        });
        QCOMPARE(input.pickerCode(), QStringLiteral("110000"));
        QCOMPARE(input.regionText(), QStringLiteral("点击选择"));
        // An empty return value means success; otherwise it is the message to show.
        QCOMPARE(input.regionPicked("110105", "朝阳区", "北京市"), QString());
        QCOMPARE(input.pickerCode(), QStringLiteral("110105"));
        QCOMPARE(state.region(), QStringLiteral("朝阳区"));
        QCOMPARE(state.longitude(), 116.443136);
        QCOMPARE(input.regionText(), QStringLiteral("朝阳区"));
        QCOMPARE(asked.front(), std::make_pair(std::string("朝阳区"), std::string("北京市")));
        // Not found: the fallback longitude, the name stored all the same.
        input.regionPicked("999901", "无名区", "无名市");
        QCOMPARE(state.region(), QStringLiteral("无名区"));
        QCOMPARE(state.longitude(), 116.3683244);
        // Switching to longitude mode shows the region's longitude.
        input.setLongitudeMode(true);
        QCOMPARE(input.longitudeText(), QStringLiteral("116.3683244"));
        // A pick without area stores nothing and forgets the last area.
        input.regionPicked("", "", "某市");
        // The stored region and the picker's remembered code are separate: a pick without an area
        // resets the code to its default but leaves the region as it was.
        QCOMPARE(state.region(), QStringLiteral("无名区"));
        QCOMPARE(input.pickerCode(), QStringLiteral("110000"));
        // Unreadable region data: a message, nothing stored.
        input.setLongitudeLookup([](const std::string&, const std::string&) -> std::optional<double> {
            // A lookup that throws is treated differently from one that finds nothing: not found
            // stores the name with the fallback longitude, while an exception becomes a message
            // and stores nothing.
            throw std::runtime_error("地区数据不是有效的 JSON");
        });
        QVERIFY(input.regionPicked("110101", "东城区", "北京市").contains("无法取得经度"));
        QCOMPARE(state.region(), QStringLiteral("无名区"));
    }

    // The parts are joined with single blanks, an empty city is skipped, and a city equal to its
    // province is written once. Without a province the city is dropped as well, leaving the area
    // alone.
    void theBirthplaceIsKeptAsProvinceCityAndArea_data() {
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("place");
        QTest::newRow("province, city, area") << "广东省"
                                              << "韶关市"
                                              << "新丰县"
                                              << "广东省 韶关市 新丰县";
        QTest::newRow("a city named like its province, once") << "北京市"
                                                              << "北京市"
                                                              << "朝阳区"
                                                              << "北京市 朝阳区";
        QTest::newRow("no city") << "海南省"
                                 << ""
                                 << "某县"
                                 << "海南省 某县";
        QTest::newRow("no province: the area alone") << ""
                                                     << "韶关市"
                                                     << "新丰县"
                                                     << "新丰县";
    }
    void theBirthplaceIsKeptAsProvinceCityAndArea() {
        QFETCH(QString, province);
        QFETCH(QString, city);
        QFETCH(QString, area);
        QFETCH(QString, place);
        QCOMPARE(BaziInputModel::placeText(province, city, area), place);
        BaziCreate state(BaziCreate::Clock{});
        BaziInputModel input;
        input.setSource(&state);
        std::vector<std::pair<std::string, std::string>> asked;
        input.setLongitudeLookup([&](const std::string& a, const std::string& c) -> std::optional<double> {
            asked.emplace_back(a, c);
            return 113.0;
        });
        // The province is the fourth argument; the calls with three arguments elsewhere leave it
        // out, and the area alone is then stored.
        QCOMPARE(input.regionPicked("440233", area, city, province), QString());
        QCOMPARE(state.region(), place);
        QCOMPARE(input.regionText(), place);
        // The longitude is still looked up by area and city.
        QCOMPARE(asked.front(), std::make_pair(area.toStdString(), city.toStdString()));
        QCOMPARE(state.longitude(), 113.0);
    }

    void theShippedRegionDataGivesAreaCentres() {
        BaziCreate state(BaziCreate::Clock{});
        BaziInputModel input;
        input.setSource(&state);
        input.regionPicked("110101", "东城区", "北京市");
        // No lookup is set here, so the model uses its own region data. The value differs from the
        // fallback 116.3683244, which shows that the area was really found.
        QCOMPARE(state.longitude(), 116.416334);
        input.regionPicked("650102", "天山区", "乌鲁木齐市");
        QCOMPARE(state.longitude(), 87.631986);
    }

    void turningTrueSolarTimeOffHidesTheBirthplaceAndKeepsIt() {
        BaziCreate state(BaziCreate::Clock{});
        BaziInputModel input;
        input.setSource(&state);
        state.setIsSolar(true);
        input.regionPicked("110101", "东城区", "北京市");
        QVERIFY(input.showAddress());
        state.setIsSolar(false);
        QVERIFY(!input.showAddress() && !input.showLongitude());
        QCOMPARE(state.region(), QStringLiteral("东城区"));
        // Hiding the fields is a matter of display; the region and longitude stay in the record,
        // so they are still there if true solar time is turned on again.
        QVERIFY(state.hasLongitude());
    }

    void theDiceTurnsThenGivesARealDayWithinThirtyYears() {
        FixedClock clock;
        BaziCreate state(clock.fn());
        BaziInputModel input;
        input.setSource(&state);
        QSignalSpy changed(&state, &BaziCreate::recordChanged);
        input.throwDice();
        QCOMPARE(input.diceTurns(), 1);
        QVERIFY(!state.hasDate());  // not before the turn is over
        // The date arrives later through the event loop, which this macro keeps running for up to
        // two seconds while it polls; a plain check here would fail.
        QTRY_VERIFY_WITH_TIMEOUT(state.hasDate(), 2000);
        const CivilDateTime d = *state.value().date();
        QVERIFY(d.isValid());
        // The clock stands in 2024, so thirty years either way gives 1994 to 2054, both ends
        // included.
        QVERIFY(d.year >= 1994 && d.year <= 2054);
        input.throwDice();
        // The second throw takes the value from 1 back to 0, so it is not a running total of
        // throws.
        QCOMPARE(input.diceTurns(), 0);
    }
};

// Supplies the program's main function. The moc include after it is needed because the Q_OBJECT
// class is declared in a source file and not in a header.
TARNEL_VIEWMODEL_TEST_MAIN(BaziCreateTest)

#include "tst_bazi_create.moc"
