// The six-line panel and `tarnel-cli liuyao --json` show the same chart: a
// sweep of lines and times (calendar moments around 立春 and the 23:00 day
// change, month and day pillars) through the page's view models and through
// the command run in-process, compared text by text.

#include <QGuiApplication>
#include <QtTest>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_registry.h"
#include "core/common/civil_time.h"
#include "ui_test_support.h"
#include "viewmodels/liuyao_create.h"
#include "viewmodels/liuyao_panel_model.h"

using nlohmann::json;

namespace {

// One input to compare, in calendar form or pillar form. An empty date marks the pillar form, and
// then month and day must both be filled.
struct Case {
    std::string digits;  // line 1 first
    std::string date;  // "" for pillars
    std::string month, day;
    // Builds the line the command reads, with fields joined by "|". Two fields mean a calendar
    // moment, as in "222222|2024-02-04 00:10", and three mean pillars, as in "222222|寅|甲子".
    [[nodiscard]] std::string inputLine() const {
        return date.empty() ? digits + "|" + month + "|" + day : digits + "|" + date;
    }
};

// Uses each digit string twice, once with a date and once with pillars, which gives 20 cases. The
// shorter lists wrap round by modulo: digits[6] gets dates[0] again and digits[5] gets pillars[0].
std::vector<Case> sweep() {
    const std::vector<std::string> digits = {"222222", "111111", "012300", "333000", "030303",
                                             "121212", "000000", "312002", "233211", "101010"};
    const std::vector<std::string> dates = {"2024-02-04 00:10", "2024-02-03 23:50", "2024-05-06 23:30",
                                            "1999-12-31 23:30", "1900-01-01 00:00", "2100-07-15 12:00"};
    const std::vector<std::pair<std::string, std::string>> pillars = {
        {"寅", "甲子"}, {"丙寅", "甲子"}, {"亥", "癸亥"}, {"午", "庚午"}, {"丑", "己巳"}};
    std::vector<Case> cases;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        cases.push_back({digits[i], dates[i % dates.size()], "", ""});
        const auto& [month, day] = pillars[i % pillars.size()];
        cases.push_back({digits[i], "", month, day});
    }
    return cases;
}

// get throws when the value is not a string, so a null in a text field cannot pass as an empty
// text.
QString q(const json& value) { return QString::fromStdString(value.get<std::string>()); }

QStringList texts(const json& list) {
    QStringList out;
    for (const auto& item : list) out << q(item);
    return out;
}

// Turns a kind name into the number the panel rows use. Null becomes -1, the value a row must hold
// for no kind, while an unknown name becomes -2 so that it is not mistaken for null.
int kindIndex(const json& name) {
    if (name.is_null()) return -1;
    const auto kind = tarnel::liuyao::yaoTypeFromName(name.get<std::string>());
    return kind ? static_cast<int>(*kind) : -2;
}

}  // namespace

class LiuyaoCliTest : public QObject {
    Q_OBJECT

private slots:
    void panelEqualsTheCommandLine() {
        const auto cases = sweep();
        std::string input;
        // All cases go through a single run, so output line n has to answer input line n.
        for (const auto& c : cases) input += c.inputLine() + "\n";
        std::istringstream in(input);
        std::ostringstream out, err;
        const int code = tarnel::cli::runCli({"liuyao", "--json"}, in, out, err);
        QVERIFY2(code == 0, err.str().c_str());
        std::istringstream lines(out.str());
        std::size_t n = 0;
        // n is both the index of the case and the count of output lines. The check inside stops a
        // surplus line from indexing past the cases.
        for (std::string line; std::getline(lines, line); ++n) {
            QVERIFY(n < cases.size());
            const Case& c = cases[n];
            const json j = json::parse(line);
            const QByteArray name = QByteArray::fromStdString(c.inputLine());

            // A new state for each case keeps the mode and texts of the previous one from leaking
            // in.
            LiuyaoCreate state;
            state.setYaoList(*tarnel::liuyao::yaoListFromDigits(c.digits));
            if (c.date.empty()) {
                state.setPillarMode(true);
                state.setMonthText(QString::fromStdString(c.month));
                state.setDayText(QString::fromStdString(c.day));
            } else {
                state.setSelectedDate(*tarnel::CivilDateTime::parse(c.date));
            }
            // Declared after the state it points to, so it is destroyed first.
            LiuyaoPanelModel panel;
            panel.setSource(&state);

            QVERIFY2(panel.errorText().isEmpty(), name);
            QCOMPARE(panel.dateLine(), q(j["dateLine"]));
            QCOMPARE(panel.starItems(), texts(j["starItems"]));
            QCOMPARE(panel.monthDayCell(), q(j["monthDayCell"]));
            QCOMPARE(panel.voidCell(), q(j["voidCell"]));
            QCOMPARE(panel.dayValid(), j["dayValid"].get<bool>());
            QCOMPARE(panel.mainName(), q(j["mainName"]));
            QCOMPARE(panel.changedName(), q(j["changedName"]));
            QCOMPARE(panel.mainNameParts(), texts(j["mainNameParts"]));
            QCOMPARE(panel.changedNameParts(), texts(j["changedNameParts"]));
            QCOMPARE(panel.hasChanged(), j["hasChanged"].get<bool>());
            // The loop below indexes rows by position, so the size has to be settled first.
            QCOMPARE(panel.rows().size(), qsizetype(6));
            for (int i = 0; i < 6; ++i) {
                const QVariantMap row = panel.rows().at(i).toMap();
                const json& expected = j["rows"][static_cast<std::size_t>(i)];
                QCOMPARE(row.value("line").toInt(), expected["line"].get<int>());
                QCOMPARE(row.value("yao").toInt(), kindIndex(expected["yao"]));
                QCOMPARE(row.value("changedYao").toInt(), kindIndex(expected["changedYao"]));
                for (const char* key : {"spirit", "hidden", "main", "mark", "movingMark", "changed"})
                    QCOMPARE(row.value(key).toString(), q(expected[key]));
            }
        }
        // Catches output that ends early, which the loop alone would accept.
        QCOMPARE(n, cases.size());
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(LiuyaoCliTest)

#include "tst_liuyao_cli.moc"
