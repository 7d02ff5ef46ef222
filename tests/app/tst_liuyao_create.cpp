// The six-line page's view models without QML: the casting state (time,
// pillar checks and suggestions, hand and digit casting, the coin machine with
// a scripted coin source), saving and reopening through a recording sink, and
// the chart panel's texts.

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <deque>
#include <set>

#include "core/liuyao/gua_repository.h"
#include "test_lists.h"
#include "ui_test_support.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/liuyao_panel_model.h"

using tarnel::CivilDateTime;
using tarnel::liuyao::YaoList;
using tarnel::store::Liuyao;
using Y = tarnel::liuyao::YaoType;

namespace {

// The fixed clock for every state made here. Its 15 seconds are not shown in timeText, but they
// reveal whether a picker or a save kept the full moment.
const CivilDateTime kOpening{2024, 3, 1, 10, 30, 15};

/// Coins from a script: each value 1 (`down`) or 0 (`up`), in order.
struct ScriptedCoins {
    // Can be refilled after fn() has been handed over, because the returned function reads this
    // object and not a copy.
    std::deque<int> faces;
    // Counts every draw, including those made after the script has run out.
    int drawn = 0;
    LiuyaoCreate::CoinSource fn() {
        return [this] {
            ++drawn;
            // An exhausted script keeps answering 0, so a test may script just the first throws:
            // three more draws then give 老阴.
            if (faces.empty()) return 0;
            const int face = faces.front();
            faces.pop_front();
            return face;
        };
    }
};

/// The six-line list the state writes to, over a database of its own; with
/// `setFailing`, a list whose database cannot be opened, so writes fail.
struct Sink {
    // The working database and the broken one exist side by side, so a test can switch between
    // failure and success without building a new state.
    tarnel::test::TestLists lists;
    tarnel::test::TestLists broken{tarnel::test::TestLists::State::broken};
    LiuyaoCreate* state = nullptr;
    bool failing = false;
    // Every id noted so far. The list itself keeps no trace of a removed record, so removed()
    // needs this history.
    std::set<std::int64_t> seen;

    // Applies whatever failing was set to beforehand, so a test can set the flag first and have
    // the very first write fail. Ids are gathered from the working list only.
    void attach(LiuyaoCreate& s) {
        state = &s;
        setFailing(failing);
        QObject::connect(&lists.liuyao, &RecordListModel::statusChanged, [this] { noteIds(); });
    }
    // Before attach there is no state to redirect, so just the flag is remembered and attach
    // passes it on.
    void setFailing(bool fail) {
        failing = fail;
        if (state) state->setList(fail ? &broken.liuyao : &lists.liuyao);
    }
    // Runs at each status change of the list and adds the ids present at that moment. Ids already
    // noted are ignored by the set.
    void noteIds() {
        for (const auto id : lists.liuyao.ids()) seen.insert(id);
    }
    /// What the list holds, oldest created first.
    std::vector<Liuyao> stored() const {
        std::vector<Liuyao> out;
        const auto& ids = lists.liuyao.ids();
        // The list has its newest record first, so walking it backwards puts the newest at the
        // end, where last() picks it up.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) out.push_back(*lists.liuyao.record(*it));
        return out;
    }
    /// The newest record the list holds.
    Liuyao last() const { return stored().back(); }
    /// Ids the list held once and holds no more.
    std::vector<std::int64_t> removed() const {
        // The difference between the ids ever noted and those listed now. It comes out in
        // ascending order because seen is an ordered set.
        std::vector<std::int64_t> out;
        const auto& ids = lists.liuyao.ids();
        for (const auto id : seen) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) out.push_back(id);
        }
        return out;
    }
};

// Held by pointer because a QObject can be neither copied nor moved. The clock returns the same
// moment at each call, so expected dates can be written out as constants.
std::unique_ptr<LiuyaoCreate> makeState() {
    auto state = std::make_unique<LiuyaoCreate>([] { return kOpening; });
    return state;
}

/// Lines from a top-first text of kind letters: y 少阴, Y 少阳, O 老阳, X 老阴.
YaoList linesOf(const char* text) {
    YaoList lines{};
    for (std::size_t i = 0; i < 6; ++i) {
        switch (text[i]) {
        case 'Y': lines[i] = Y::shaoyang; break;
        case 'O': lines[i] = Y::laoyang; break;
        case 'X': lines[i] = Y::laoyin; break;
        // Any other letter also ends here, so a mistyped kind silently becomes 少阴.
        default: lines[i] = Y::shaoyin; break;
        }
    }
    return lines;
}

// The inverse of linesOf, so a failed comparison prints a whole hexagram as one readable word such
// as "YOOyYX".
QString textOf(const YaoList& lines) {
    QString text;
    for (const auto kind : lines)
        text += kind == Y::shaoyang ? 'Y' : kind == Y::laoyang ? 'O' : kind == Y::laoyin ? 'X' : 'y';
    return text;
}

}  // namespace

class LiuyaoCreateTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other tests and skips them if it fails, so missing hexagram
    // data shows up as one clear failure here.
    void initTestCase() { QVERIFY(tarnel::liuyao::GuaRepository::instance().getGuaByCode("000000")); }

    void opensAtTheCurrentTimeWithSixYoungYinLines() {
        auto state = makeState();
        QCOMPARE(state->dateText(), QStringLiteral("2024-03-01"));
        QCOMPARE(state->timeText(), QStringLiteral("10:30"));
        QVERIFY(!state->pillarMode());
        QCOMPARE(state->qiGuaType(), int(LiuyaoCreate::Manual));
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("yyyyyy"));
        // The digit field starts empty although six lines exist: it is filled by typing or
        // tapping, not derived from the opening lines.
        QCOMPARE(state->digits(), QString());
        QVERIFY(!state->opened());
        // No check that lines were cast: six untouched lines start a chart.
        QVERIFY(state->start());
    }

    // Digits stand for kinds as 0 老阴, 1 少阳, 2 少阴 and 3 老阳, the same numbers as coins down in a
    // throw. In the first row "0123" sets indexes 5, 4, 3 and 2 to X, Y, y and O, while the
    // starting Y and O stay at the top.
    void digitField_data() {
        QTest::addColumn<QString>("startLines");  // top first
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("lines");
        // The first digit is line 1 (the bottom line); lines beyond keep their kinds.
        QTest::newRow("0123 keeps lines 5 and 6") << "YOyyyy"
                                                  << "0123"
                                                  << "0123"
                                                  << "YOOyYX";
        QTest::newRow("six digits") << "yyyyyy"
                                    << "312002"
                                    << "312002"
                                    << "yXXyYO";
        // Nothing is left after filtering, so no line is touched, and the starting kinds show that
        // the lines are not reset either.
        QTest::newRow("5 is dropped") << "YOyyyy"
                                      << "5"
                                      << ""
                                      << "YOyyyy";
        QTest::newRow("a letter is dropped") << "yyyyyy"
                                             << "a"
                                             << ""
                                             << "yyyyyy";
        QTest::newRow("bad characters in between") << "yyyyyy"
                                                   << "1x3-0"
                                                   << "130"
                                                   << "yyyXOY";
        QTest::newRow("at most six") << "yyyyyy"
                                     << "3333330"
                                     << "333333"
                                     << "OOOOOO";
        QTest::newRow("full-width digits are not digits") << "yyyyyy"
                                                          << "１2"
                                                          << "2"
                                                          << "yyyyyy";
    }
    void digitField() {
        QFETCH(QString, startLines);
        QFETCH(QString, typed);
        QFETCH(QString, accepted);
        QFETCH(QString, lines);
        auto state = makeState();
        // The temporary byte array lives until the end of this statement, so the pointer stays
        // valid while linesOf reads it.
        state->setYaoList(linesOf(startLines.toLatin1().constData()));
        // The returned text is what the input field should show after filtering, and it must agree
        // with the digits the state keeps.
        QCOMPARE(state->editDigits(typed), accepted);
        QCOMPARE(state->digits(), accepted);
        QCOMPARE(textOf(state->yaoList()), lines);
    }

    // A tap moves a line through 少阴, 少阳, 老阳, 老阴 and back, so its digit runs 2, 1, 3, 0, 2. Unlike
    // typing, a tap writes all six digits, even when the field was empty before.
    void tapsCycleTheKindAndRewriteTheDigits() {
        auto state = makeState();
        state->tapLine(5);  // the bottom line
        QCOMPARE(state->digits(), QStringLiteral("122222"));
        state->tapLine(5);
        QCOMPARE(state->digits(), QStringLiteral("322222"));
        state->tapLine(5);
        QCOMPARE(state->yaoList()[5], Y::laoyin);
        QCOMPARE(state->digits(), QStringLiteral("022222"));
        state->tapLine(5);
        QCOMPARE(state->yaoList()[5], Y::shaoyin);
        state->tapLine(0);  // the top line is the last digit
        QCOMPARE(state->digits(), QStringLiteral("222221"));
        // Out-of-range positions and taps in coin mode change nothing.
        state->tapLine(6);
        state->tapLine(-1);
        QCOMPARE(state->digits(), QStringLiteral("222221"));
        // The switch itself resets the lines, including the 少阳 left at the top. If the tap below
        // still worked, the top line would read Y again.
        state->setQiGuaType(LiuyaoCreate::Random);
        state->tapLine(0);
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("yyyyyy"));
    }

    // Both directions of the switch are tried, with non-default lines before each, so that each
    // reset has something to undo.
    void switchingTheCastingModeResetsTheLinesOnly() {
        auto state = makeState();
        state->editDigits("0123");
        QSignalSpy lines(state.get(), &LiuyaoCreate::linesChanged);
        state->setQiGuaType(LiuyaoCreate::Random);
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("yyyyyy"));
        state->editDigits("333");  // (hidden field) — restore something to reset again
        state->setQiGuaType(LiuyaoCreate::Manual);
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("yyyyyy"));
        QCOMPARE(state->digits(), QStringLiteral("333"));  // the field keeps its text
        // The spy starts after the first edit. The test needs a signal for each of the two resets
        // but leaves the exact number open.
        QVERIFY(lines.count() >= 2);
    }

    // A throw takes two presses: the first sets the coins spinning, the second stops them and
    // draws three faces. The counter holds the finished throws from 0 to 5 and becomes -1 after
    // the sixth, when the phase turns to Initial.
    void coinPhaseMachine() {
        auto state = makeState();
        ScriptedCoins coins;
        // Throws 1..6 (bottom line first): 3 down 老阳, 0 down 老阴, 1 down
        // 少阳, 2 down 少阴, then 1 and 3.
        coins.faces = {1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1};
        state->setCoinSource(coins.fn());
        state->setQiGuaType(LiuyaoCreate::Random);
        QCOMPARE(state->coinCounter(), 0);
        // Done also describes the state before the first throw: nothing is spinning and the next
        // press starts a throw.
        QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Done));
        QCOMPARE(state->coinButtonText(), QStringLiteral("点击开始第1次摇卦"));
        QCOMPARE(state->coinFaces(), (QVariantList{false, false, false}));

        QSignalSpy thrown(state.get(), &LiuyaoCreate::coinThrown);
        // The third and fourth entries are equal because the fourth throw has two coins down and
        // gives 少阴, the kind that line already had.
        const char* expectedLines[] = {"yyyyyO", "yyyyXO", "yyyYXO", "yyyYXO", "yYyYXO", "OYyYXO"};
        for (int i = 0; i < 6; ++i) {
            state->pressCoinButton();
            QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Cycling));
            QCOMPARE(state->coinButtonText(), QStringLiteral("停止"));
            // The faces are decided at the stop and not while spinning, so the count still stands
            // at the total of the earlier throws.
            QCOMPARE(coins.drawn, 3 * i);  // spinning draws nothing
            state->pressCoinButton();
            QCOMPARE(coins.drawn, 3 * (i + 1));
            // The signal carries the index in the top-first list, so the first throw reports 5 and
            // the sixth reports 0.
            QCOMPARE(thrown.last().at(0).toInt(), 5 - i);
            QCOMPARE(textOf(state->yaoList()), QString::fromLatin1(expectedLines[i]));
            // The sixth throw ends the casting and leaves a different counter, phase and button
            // text, which are checked after the loop.
            if (i < 5) {
                QCOMPARE(state->coinCounter(), i + 1);
                QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Done));
                // The button names the next throw, counted from 1: after the first throw i is 0
                // and the text says 第2次.
                QCOMPARE(state->coinButtonText(), QStringLiteral("点击开始第%1次摇卦").arg(i + 2));
            }
        }
        // The last scripted throw is 1, 1, 1, so true stands for a coin that is down.
        QCOMPARE(state->coinFaces(), (QVariantList{true, true, true}));
        QCOMPARE(state->coinCounter(), -1);
        QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Initial));
        QCOMPARE(state->coinButtonText(), QStringLiteral("重新摇卦"));

        // This press just clears the lines and the counter. The phase is Done and not Cycling, so
        // a further press is needed to start spinning.
        state->pressCoinButton();  // start again
        QCOMPARE(state->coinCounter(), 0);
        QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Done));
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("yyyyyy"));
        QCOMPARE(state->coinButtonText(), QStringLiteral("点击开始第1次摇卦"));
    }

    // Casting at once fills the lines from the top, while the button fills them from the bottom.
    // The scripted counts 0, 1, 2, 3, 0, 3 therefore read directly as "XYyOXO".
    void oneClickRandomFromAnyPhase() {
        auto state = makeState();
        ScriptedCoins coins;
        state->setCoinSource(coins.fn());
        state->setQiGuaType(LiuyaoCreate::Random);
        coins.faces = {1, 0, 1};
        state->pressCoinButton();
        state->pressCoinButton();  // one throw: 2 down, 少阴 at the bottom
        state->pressCoinButton();  // spinning again
        QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Cycling));
        // Taken while the coins spin, so the comparison at the end shows that the eighteen new
        // draws leave the displayed faces alone.
        const QVariantList shown = state->coinFaces();
        // Six throws top line first: 0, 1, 2, 3, 0, 3 down.
        coins.faces = {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1};
        state->randomAll();
        // Three draws from the finished throw and eighteen from the six new ones. The throw that
        // was still spinning is dropped without drawing.
        QCOMPARE(coins.drawn, 3 + 18);
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("XYyOXO"));
        // The counter returns to 0 and not to -1, so the button offers the first throw instead of
        // asking to start over.
        QCOMPARE(state->coinCounter(), 0);
        QCOMPARE(state->coinPhase(), int(LiuyaoCreate::Done));
        QCOMPARE(state->coinFaces(), shown);  // the coins on screen do not change
    }

    // The month may be a branch alone or a full pillar, while the day must be a full pillar. Each
    // row gives the expected message per field, and an empty text means the field passes.
    void pillarChecks_data() {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("monthError");
        QTest::addColumn<QString>("dayError");
        QTest::newRow("branch month") << "寅"
                                      << "甲子"
                                      << ""
                                      << "";
        QTest::newRow("pillar month") << "丙寅"
                                      << "甲子"
                                      << ""
                                      << "";
        // Both characters are valid on their own, but the sixty-day cycle pairs odd stems with odd
        // branches only. 甲 is the first stem and 丑 the second branch, so the pair never occurs.
        QTest::newRow("not a pillar") << "寅"
                                      << "甲丑"
                                      << ""
                                      << "干支日期不正确";
        QTest::newRow("empty day") << "寅"
                                   << ""
                                   << ""
                                   << "干支日期不能为空";
        QTest::newRow("empty month") << ""
                                     << "甲子"
                                     << "地支月份不能为空"
                                     << "";
        // The field is not cleaned up before the check: 月 belongs to the displayed text and must
        // not be typed.
        QTest::newRow("month with 月") << "寅月"
                                       << "甲子"
                                       << "地支月份不正确"
                                       << "";
        // The day is checked even when the month has already failed, so both messages appear at
        // once.
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "地支月份不能为空"
                                    << "干支日期不能为空";
    }
    void pillarChecks() {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, monthError);
        QFETCH(QString, dayError);
        auto state = makeState();
        state->setPillarMode(true);
        state->setMonthText(month);
        state->setDayText(day);
        // start() has to run before the messages are read, since it is the step that fills them.
        QCOMPARE(state->start(), monthError.isEmpty() && dayError.isEmpty());
        QCOMPARE(state->monthError(), monthError);
        QCOMPARE(state->dayError(), dayError);
        // The values stay for the user to correct; typing clears a message.
        QCOMPARE(state->monthText(), month);
        QCOMPARE(state->dayText(), day);
        // The new text is wrong as well, yet the message goes away: editing clears the message of
        // its own field, and the next check waits for start().
        state->setDayText(day + "x");
        QCOMPARE(state->dayError(), QString());
        QCOMPARE(state->monthError(), monthError);
        // In calendar mode the fields are not checked.
        state->setPillarMode(false);
        // The day text still ends in "x" here, so success shows that calendar mode ignores the
        // fields.
        QVERIFY(state->start());
    }

    // An empty field suggests nothing. A day suggestion may match by stem or by branch and comes
    // in cycle order: sixty pillars give six for a stem and five for a branch.
    void pillarSuggestions() {
        auto state = makeState();
        QCOMPARE(state->monthSuggestions(), QStringList());
        QCOMPARE(state->daySuggestions(), QStringList());
        state->setMonthText("寅");
        // Just the bare branch is offered, although the check would also accept a full pillar such
        // as 丙寅.
        QCOMPARE(state->monthSuggestions(), QStringList{"寅"});
        state->setDayText("甲");
        QCOMPARE(state->daySuggestions(), (QStringList{"甲子", "甲戌", "甲申", "甲午", "甲辰", "甲寅"}));
        state->setDayText("亥");
        QCOMPARE(state->daySuggestions(), (QStringList{"乙亥", "丁亥", "己亥", "辛亥", "癸亥"}));
        // Both characters occur in pillars, but no pillar consists of this pair, so the text is
        // matched as a whole.
        state->setDayText("子丑");
        QCOMPARE(state->daySuggestions(), QStringList());
    }

    // A refused pick must leave the moment exactly as it was, seconds included, so those rows
    // expect 10:30:15 again.
    void pickers_data() {
        QTest::addColumn<QString>("action");  // "d y m d" or "t h m"
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("after");
        // The opening time has seconds (15); a real change drops them.
        QTest::newRow("another day keeps the clock") << "d 1999 12 31" << true << "1999-12-31 10:30:00";
        // Picking the value already shown is accepted but is not a change, so the seconds survive.
        QTest::newRow("the same day changes nothing") << "d 2024 3 1" << true << "2024-03-01 10:30:15";
        QTest::newRow("another time keeps the day") << "t 23 5" << true << "2024-03-01 23:05:00";
        QTest::newRow("the same time changes nothing") << "t 10 30" << true << "2024-03-01 10:30:15";
        QTest::newRow("no 30 February") << "d 2024 2 30" << false << "2024-03-01 10:30:15";
        QTest::newRow("year 1") << "d 1 1 1" << true << "0001-01-01 10:30:00";
        // The last accepted day. The limit applies to the date alone, so the clock time of 10:30
        // on that day does not push it over.
        QTest::newRow("1 January 2200") << "d 2200 1 1" << true << "2200-01-01 10:30:00";
        QTest::newRow("after 1 January 2200") << "d 2200 1 2" << false << "2024-03-01 10:30:15";
        QTest::newRow("no hour 24") << "t 24 0" << false << "2024-03-01 10:30:15";
    }
    void pickers() {
        QFETCH(QString, action);
        QFETCH(bool, accepted);
        QFETCH(QString, after);
        auto state = makeState();
        const QStringList parts = action.split(' ');
        // A leading "d" is followed by three numbers and "t" by two, so the data rows must match
        // these shapes.
        const bool ok = parts[0] == "d" ? state->pickDate(parts[1].toInt(), parts[2].toInt(), parts[3].toInt())
                                        : state->pickTime(parts[1].toInt(), parts[2].toInt());
        QCOMPARE(ok, accepted);
        // toString includes the seconds, which dateText and timeText would hide.
        QCOMPARE(QString::fromStdString(state->selectedDate().toString()), after);
    }

    void savesANewDivinationFromPillars() {
        auto state = makeState();
        Sink sink;
        sink.attach(*state);
        state->setPillarMode(true);
        state->setMonthText("寅");
        state->setDayText("甲子");
        // Starting a chart needs valid pillars but no question; the question is demanded only when
        // saving.
        QVERIFY(state->start());
        // No question: the check refuses and nothing is stored.
        QCOMPARE(state->checkQuestion(""), QStringLiteral("卦题不能为空"));
        // A single space counts as a question, so the text is not trimmed before the check.
        QCOMPARE(state->checkQuestion(" "), QString());
        QVERIFY(!state->save());
        QVERIFY(sink.stored().empty());

        state->setQuestion("问事");
        state->setSummary("断语");
        state->setTags({"a", "b", "a"});
        // Taken just before saving, as a lower bound for the creation time, which is not set from
        // the fixed clock.
        const auto before = tarnel::store::nowInstant();
        QVERIFY(state->save());
        // last() reads the back of the stored records, so the list must be known to hold one
        // first.
        QCOMPARE(sink.stored().size(), std::size_t(1));
        const Liuyao r = sink.last();
        QCOMPARE(r.question(), std::string("问事"));
        // Month and day are stored as one text joined by a hyphen, in the form in which they were
        // typed.
        QCOMPARE(r.ganZhiDate().value_or("(none)"), std::string("寅-甲子"));
        QVERIFY(!r.date());
        QCOMPARE(r.zhuaGua(), std::string("坤"));
        QVERIFY(!r.bianGua());  // six unmoving lines
        // Tags are stored as given: the order stays and the repeated "a" is not merged.
        QCOMPARE(r.tags().value(), (std::vector<std::string>{"a", "b", "a"}));
        QCOMPARE(r.summary().value_or(""), std::string("断语"));
        QCOMPARE(r.yaoList().size(), std::size_t(6));
        QVERIFY(r.createdAt() >= before);
        // After the first save the state counts as an opened record.
        QVERIFY(state->opened());
    }

    void savesACalendarDivinationWithItsChangedHexagram() {
        auto state = makeState();
        Sink sink;
        sink.attach(*state);
        // Digits 3, 0 and 0 put moving lines at 1, 4 and 5, which is why a changed hexagram must
        // be stored.
        state->editDigits("312002");
        state->setMonthText("寅");  // ignored in calendar mode
        state->setQuestion("q");
        QVERIFY(state->save());
        const Liuyao r = sink.last();
        QVERIFY(r.date().has_value());
        // The full moment is stored, including the seconds that the page does not show.
        QCOMPARE(QString::fromStdString(r.date()->toString()), QStringLiteral("2024-03-01 10:30:15"));
        QVERIFY(!r.ganZhiDate());
        QVERIFY(r.bianGua().has_value());
        // The record holds a vector and the state a fixed-size list, so the lines are copied for
        // the comparison. Both run from the top line down.
        QCOMPARE(r.yaoList(), (std::vector<Y>(state->yaoList().begin(), state->yaoList().end())));
    }

    void aFailedWriteKeepsEverything() {
        auto state = makeState();
        Sink sink;
        // Has to come before attach, which picks the list according to this flag.
        sink.failing = true;
        sink.attach(*state);
        state->setQuestion("留着");
        state->setTags({"t"});
        QVERIFY(!state->save());
        // A failed first save must not turn the state into an opened record, or the retry would be
        // taken for an edit.
        QVERIFY(!state->opened());
        QCOMPARE(state->question(), QStringLiteral("留着"));
        QCOMPARE(state->tags(), QStringList{"t"});
        // The same state is pointed at the working list, so the retry succeeds with the question
        // and tags it has kept.
        sink.setFailing(false);
        QVERIFY(state->save());
        QCOMPARE(sink.stored().size(), std::size_t(1));
    }

    // The loaded record brings its own id and creation time, and saving must carry both through
    // while the question and tags change.
    void reopensAndEditsTheSameRecord() {
        Liuyao::Fields fields;
        fields.id = 42;
        fields.ganZhiDate.emplace("丙寅-甲子");
        fields.question = "旧";
        // Neither x nor y names a hexagram, so a save that merely copied the old names would be
        // noticed.
        fields.zhuaGua = "x";
        fields.bianGua = "y";
        fields.yaoList = {Y::laoyang, Y::shaoyang, Y::shaoyin, Y::shaoyin, Y::shaoyin, Y::laoyin};
        fields.createdAt = 1'600'000'000'000;
        fields.tags = std::vector<std::string>{"旧标签"};
        const Liuyao stored(fields);

        auto state = makeState();
        Sink sink;
        sink.attach(*state);
        QSignalSpy opened(state.get(), &LiuyaoCreate::openedChanged);
        state->load(stored);
        QVERIFY(state->opened());
        // Loading sets many values but announces the opened state once.
        QCOMPARE(opened.count(), 1);
        QVERIFY(state->pillarMode());
        // The stored text "丙寅-甲子" is split at the hyphen into the two input fields.
        QCOMPARE(state->monthText(), QStringLiteral("丙寅"));
        QCOMPARE(state->dayText(), QStringLiteral("甲子"));
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("OYyyyX"));
        QCOMPARE(state->question(), QStringLiteral("旧"));
        QCOMPARE(state->tags(), QStringList{"旧标签"});

        state->setQuestion("新");
        // An emptied tag list is stored as present but empty, which differs from a record that
        // never had tags.
        state->setTags({});
        QVERIFY(state->save());
        const Liuyao r = sink.last();
        QCOMPARE(r.id(), std::int64_t(42));
        QCOMPARE(r.createdAt(), std::int64_t(1'600'000'000'000));
        QCOMPARE(r.yaoList(), stored.yaoList());
        QCOMPARE(r.question(), std::string("新"));
        QCOMPARE(r.ganZhiDate().value_or(""), std::string("丙寅-甲子"));
        QVERIFY(r.bianGua().has_value());
        QVERIFY(r.zhuaGua() != "x");  // the names follow the lines
        QVERIFY(r.tags() && r.tags()->empty());

        state->remove();
        // Relies on the save above having put id 42 into the list, where the sink noted it before
        // the removal.
        QCOMPARE(sink.removed(), (std::vector<std::int64_t>{42}));

        // A record stored with neither date nor pillars is shown at the present
        // moment and saved again without one.
        const Liuyao bare = stored.withGanZhiDate(std::nullopt);
        state->load(bare);
        QVERIFY(!state->pillarMode());
        QCOMPARE(state->dateText(), QStringLiteral("2024-03-01"));
        // The present moment is for display only. Writing it would give the record a date it never
        // had.
        QVERIFY(state->save());
        QVERIFY(!sink.last().date() && !sink.last().ganZhiDate());
    }

    // Changing the casting mode through its setter resets the lines, but back() returns to manual
    // casting and must keep them.
    void backKeepsLinesAndTimeButNotTheCastingMode() {
        auto state = makeState();
        state->setPillarMode(true);
        state->setMonthText("寅");
        state->setDayText("甲子");
        ScriptedCoins coins;
        coins.faces = {1, 1, 1};
        state->setCoinSource(coins.fn());
        state->setQiGuaType(LiuyaoCreate::Random);
        state->pressCoinButton();
        state->pressCoinButton();
        // Gives the digit field a text to lose. It also overwrites the thrown bottom line, so the
        // lines are read after this step.
        state->editDigits("01");
        const YaoList cast = state->yaoList();
        state->back();
        QCOMPARE(state->qiGuaType(), int(LiuyaoCreate::Manual));
        QCOMPARE(state->digits(), QString());
        // One throw was finished, so the counter stood at 1 before back() cleared it.
        QCOMPARE(state->coinCounter(), 0);
        QCOMPARE(textOf(state->yaoList()), textOf(cast));
        QVERIFY(state->pillarMode());
        QCOMPARE(state->monthText(), QStringLiteral("寅"));
    }

    // The panel follows the state through signals: a change to lines, time or pillars rebuilds its
    // texts without a call from the test.
    void panelTextsFollowTheLinesAndTime() {
        auto state = makeState();
        state->setPillarMode(true);
        state->setMonthText("寅");
        state->setDayText("甲子");
        LiuyaoPanelModel panel;
        panel.setSource(state.get());
        QCOMPARE(panel.dateLine(), QStringLiteral("寅月甲子日"));
        QCOMPARE(panel.monthDayCell(), QStringLiteral("[寅月  甲子日]"));
        // The ten days that begin with 甲子 use the branches 子 to 酉, which leaves 戌 and 亥 void.
        QCOMPARE(panel.voidCell(), QStringLiteral("[旬空：戌亥]"));
        QCOMPARE(panel.starItems().size(), 13);
        QCOMPARE(panel.rows().size(), 6);
        QCOMPARE(panel.rows().at(5).toMap().value("spirit").toString(), QStringLiteral("青龙"));
        QCOMPARE(panel.rows().at(5).toMap().value("line").toInt(), 1);
        QVERIFY(!panel.hasChanged());
        QCOMPARE(panel.changedName(), QString());

        // Created after the setup so that it counts just the changes made below.
        QSignalSpy rebuilt(&panel, &LiuyaoPanelModel::contentChanged);
        state->setQuestion("不重排");
        state->setSummary("x");
        QCOMPARE(rebuilt.count(), 0);
        state->tapLine(5);
        state->tapLine(5);  // 老阳 at the bottom
        // Each tap rebuilds once, even the first one, which gives 少阳 and so no changed hexagram
        // yet.
        QCOMPARE(rebuilt.count(), 2);
        QVERIFY(panel.hasChanged());
        QCOMPARE(panel.rows().at(5).toMap().value("movingMark").toString(), QStringLiteral("○"));
        // The moving 老阳 turns into 少阴. The top line does not move and keeps its kind, yet it also
        // has a changedYao, because the changed hexagram has all six lines.
        QCOMPARE(panel.rows().at(5).toMap().value("changedYao").toInt(), int(Y::shaoyin));
        QCOMPARE(panel.rows().at(0).toMap().value("changedYao").toInt(), int(Y::shaoyin));
        QVERIFY(!panel.changedName().isEmpty());

        // A stored day that is not a pillar: the chart opens, without spirits.
        state->setDayText("甲丑");
        // The panel reacts to the text itself, without start() and its checks, so it must cope
        // with a day that is no pillar.
        QVERIFY(!panel.dayValid());
        QCOMPARE(panel.voidCell(), QStringLiteral("日干支无效"));
        // The spirits are placed by the day stem, so without a valid day every row leaves the text
        // empty.
        for (const QVariant& row : panel.rows()) QCOMPARE(row.toMap().value("spirit").toString(), QString());
        // The name depends on the lines alone and survives the invalid day.
        QVERIFY(!panel.mainName().isEmpty());
    }

    // Opening a record, starting afresh and "一键随机" each change several
    // things the chart reads; the panel is built once for each of them, and
    // once for a single tap or a mode switch.
    void aStepRebuildsThePanelOnce() {
        Liuyao::Fields fields;
        fields.id = 7;
        fields.ganZhiDate.emplace("丙寅-甲子");
        fields.yaoList = {Y::laoyang, Y::shaoyang, Y::shaoyin, Y::shaoyin, Y::shaoyin, Y::laoyin};
        // Gives the record a school text of its own, so that loading and resetting change this
        // input along with the others.
        fields.school = R"({"liuyao.fushen":"missing"})";
        const Liuyao stored(fields);
        auto state = makeState();
        LiuyaoPanelModel panel;
        panel.setSource(state.get());
        QSignalSpy rebuilt(&panel, &LiuyaoPanelModel::contentChanged);

        state->load(stored);  // lines, pillar mode, month, day, school
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(panel.dateLine(), QStringLiteral("丙寅月甲子日"));
        QCOMPARE(panel.rows().at(0).toMap().value("line").toInt(), 6);
        state->reset();  // lines, pillar mode, school
        QCOMPARE(rebuilt.count(), 2);
        QVERIFY(!panel.dateLine().contains(QStringLiteral("甲子日")));
        ScriptedCoins coins;
        // Covers two of the six throws: three down for the top line and none down for the second.
        // The remaining twelve draws find the script empty.
        coins.faces = {1, 1, 1, 0, 0, 0};
        state->setCoinSource(coins.fn());
        state->randomAll();  // seven line changes
        QCOMPARE(rebuilt.count(), 3);
        QCOMPARE(textOf(state->yaoList()), QStringLiteral("OXXXXX"));  // the script runs out: all faces up
        state->tapLine(5);
        state->setPillarMode(true);
        // One rebuild for the tap and one for the mode switch, on top of the three before.
        QCOMPARE(rebuilt.count(), 5);
        // Nothing the chart reads: no rebuild.
        state->load(state->recordForSave().value_or(stored));
        // The count is read after loading, so the test does not depend on how often that load
        // rebuilt the panel.
        const int settled = rebuilt.count();
        state->setQuestion("问");
        QCOMPARE(rebuilt.count(), settled);
    }

    // The rows fit (window - 40) / 13 with a ceiling of 100: 560 gives 520 / 13 = 40, 1340 gives
    // exactly 100, and 2000 would give about 150.8 but is held at 100. At 420 the result is about
    // 29.2, so 40 is not a lower limit.
    void yaoWidth_data() {
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("width");
        QTest::newRow("560 wide") << 560.0 << 40.0;
        QTest::newRow("2000 wide") << 2000.0 << 100.0;
        QTest::newRow("1340 is the limit") << 1340.0 << 100.0;
        QTest::newRow("420 wide") << 420.0 << 380.0 / 13.0;
    }
    void yaoWidth() {
        QFETCH(double, window);
        QFETCH(double, width);
        // QCOMPARE compares doubles with a small relative tolerance, so 380 / 13 need not match to
        // the last bit.
        QCOMPARE(LiuyaoPanelModel::yaoWidth(window), width);
    }
};

int main(int argc, char** argv) {
    // Comes before the application object, because Qt reads its environment settings while that
    // object is constructed.
    tarnel::test::prepareUiTestEnvironment();
    QGuiApplication app(argc, argv);
    LiuyaoCreateTest test;
    // The result is the number of failed tests, so the process exits with 0 only when all of them
    // pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liuyao_create.moc"
