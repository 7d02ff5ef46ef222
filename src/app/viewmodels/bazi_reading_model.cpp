/*
 * Derives the practitioner's reading from the chart already held by the panel model, without
 * computing that chart again. Changes of the chart, the tab, the year or the month end in
 * rebuild(), which works downwards: the tab gives a cycle, the cycle its years, the selected year
 * its months and the selected month its days. A selection that the level above no longer offers is
 * dropped on the way. The layout choice stands apart: it is read from the preferences once at
 * construction and written back when switched.
 */
#include "bazi_reading_model.h"

#include <exception>
#include <string>
#include <vector>

#include "bazi_create.h"
#include "bazi_panel_model.h"
#include "core/bazi/bazi_professional.h"
#include "core/bazi/bazi_relations.h"
#include "core/calendar/chinese_calendar.h"
#include "core/ganzhi.h"
#include "database_client.h"
#include "store/preferences.h"

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QStringList qList(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& t : texts) list.append(q(t));
    return list;
}

constexpr const char* kProfessional = "professional";
constexpr const char* kSimple = "simple";

/// "(正财)丙寅": a pillar with its stem's ten god, as the luck card writes it.
QString withGod(const std::string& god, const std::string& pillar) { return q("(" + god + ")" + pillar); }

/// "02-04 16:27": a moment within the title's year, to the minute.
QString monthDayTime(const tarnel::CivilDateTime& t) { return q(t.toMinuteString().substr(5)); }

// The texts joined by a space, the empty ones left out.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& text : texts) {
        if (text.empty()) continue;
        // The space is added only once something precedes it, so {"庚午", "", "正印"} gives "庚午 正印"
        // without a double or leading space.
        if (!out.empty()) out += ' ';
        out += text;
    }
    return out;
}

// A chart is read by pillar, as a practitioner reads a paper chart down its
// columns: the pillar itself first, then what the table says of it. The
// simple table's palace row is left out, its texts are the chart's, not a
// pillar's.
QStringList spokenPillars(const tarnel::bazi::ChartTable& table, const QStringList& headers) {
    QStringList out;
    for (std::size_t c = 0; c < 4; ++c) {
        const std::string hidden = table.hiddenStems[c].empty() ? "" : "藏干" + table.hiddenStems[c];
        const std::string body = joined({table.stems[c] + table.branches[c], table.stemGods[c], table.branchGods[c],
                                         table.sounds[c], hidden, table.hiddenGods[c]});
        // value() gives an empty string for a missing header, where at() or [] would require the
        // index to exist.
        out.append(headers.value(static_cast<int>(c)) + QStringLiteral("：") + q(body));
    }
    return out;
}

QStringList spokenColumns(const tarnel::bazi::ProfessionalTable& table) {
    QStringList out;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        std::string pillar;
        std::vector<std::string> rest;
        for (std::size_t r = 0; r < table.rowLabels.size() && r < table.cells.size(); ++r) {
            // A row with fewer cells than there are columns counts as empty here. The conditional
            // yields a temporary, which the const reference keeps alive for this pass of the loop.
            const auto& lines = c < table.cells[r].size() ? table.cells[r][c] : std::vector<std::string>{};
            const std::string text = joined(lines);
            // The stem and branch rows are joined without a space or label, 庚 and 午 becoming 庚午;
            // other rows keep their label before the text.
            if (table.rowLabels[r] == "天干" || table.rowLabels[r] == "地支") {
                pillar += text;
            } else if (!text.empty()) {
                rest.push_back(table.rowLabels[r] + " " + text);
            }
        }
        // The pillar goes to the front wherever its rows stand in the table. If it is empty,
        // joined() leaves it out.
        rest.insert(rest.begin(), pillar);
        out.append(q(table.columns[c] + "：" + joined(rest)));
    }
    return out;
}

}  // namespace

BaziReadingModel::BaziReadingModel(QObject* parent) : QObject(parent) {
    // A preferences file that cannot be read gives the default layout.
    try {
        const tarnel::store::Preferences prefs(appDataPaths().preferencesFile);
        // A missing key and any stored value other than "professional" both give the simple
        // layout.
        professional_ = prefs.getString(kLayoutKey).value_or(kSimple) == kProfessional;
    } catch (const std::exception&) {
        professional_ = false;
    }
}

void BaziReadingModel::setPanel(BaziPanelModel* panel) {
    if (panel == panel_) return;
    if (panel_) disconnect(panel_, nullptr, this, nullptr);
    panel_ = panel;
    if (panel_) {
        connect(panel_, &BaziPanelModel::chartChanged, this, &BaziReadingModel::rebuild);
        connect(panel_, &BaziPanelModel::luckTabChanged, this, &BaziReadingModel::tabChanged);
        // Taken over now so that tabChanged() has the right tab to compare with.
        tab_ = panel_->luckTab();
    }
    emit panelChanged();
    rebuild();
}

void BaziReadingModel::setProfessional(bool on) {
    if (on == professional_) return;
    professional_ = on;
    // Announced before the file is touched, so the layout switches even when saving fails.
    emit professionalChanged();
    try {
        tarnel::store::Preferences prefs(appDataPaths().preferencesFile);
        prefs.setString(kLayoutKey, on ? kProfessional : kSimple);
    } catch (const std::exception&) {
        // The choice holds for this run; the file keeps what it had.
    }
}

QStringList BaziReadingModel::pillarHeaders() const {
    return {QStringLiteral("年柱"), QStringLiteral("月柱"), QStringLiteral("日柱"), QStringLiteral("时柱")};
}

QStringList BaziReadingModel::cycleHeaders() const {
    return {QStringLiteral("起运年岁"), QStringLiteral("大运"), QStringLiteral("纳音"), QStringLiteral("星运")};
}

QStringList BaziReadingModel::yearHeaders() const {
    return {QStringLiteral("年份"), QStringLiteral("大运"), QStringLiteral("流年"), QStringLiteral("小运"),
            QStringLiteral("年龄")};
}

QStringList BaziReadingModel::monthHeaders() const {
    return {QStringLiteral("流月"), QStringLiteral("交节"), QStringLiteral("干支"), QStringLiteral("纳音")};
}

QStringList BaziReadingModel::dayHeaders() const {
    return {QStringLiteral("日期"), QStringLiteral("干支"), QStringLiteral("纳音")};
}

QString BaziReadingModel::monthsTitle() const {
    // Year 0 stands for no selection, hence the empty title.
    return selectedYear_ ? QStringLiteral("%1年流月（立春至次年小寒）").arg(selectedYear_) : QString();
}

// The panel's rebuild sends chartChanged and then luckTabChanged. The first has already run
// rebuild() here and updated tab_, so the comparison keeps the second from doing the same work
// again.
void BaziReadingModel::tabChanged() {
    // rebuild() drops a selected year the new tab does not show.
    if (panel_ && panel_->luckTab() != tab_) rebuild();
}

void BaziReadingModel::selectYear(int year) {
    // A year outside the tab is dropped again by rebuild().
    const int next = year != selectedYear_ ? year : 0;
    if (next == selectedYear_) return;
    selectedYear_ = next;
    // The month index belonged to the former year's list, so it must not carry over to the new
    // one.
    selectedMonth_ = -1;
    rebuild();
}

void BaziReadingModel::selectMonth(int index) {
    // Tapping month 3 selects it and tapping it again gives -1. While no year is selected
    // flowMonths_ is empty, so each index ends as -1.
    const int next = index >= 0 && index < static_cast<int>(flowMonths_.size()) && index != selectedMonth_ ? index : -1;
    if (next == selectedMonth_) return;
    selectedMonth_ = next;
    rebuild();
}

void BaziReadingModel::rebuild() {
    columns_.clear();
    pillarNames_.clear();
    columnNames_.clear();
    rows_.clear();
    relations_.clear();
    yearAges_.clear();
    tabYears_.clear();
    months_.clear();
    days_.clear();
    luckStart_.clear();
    daysTitle_.clear();
    flowError_.clear();
    flowMonths_.clear();
    // Points into the panel's own optional, which the panel resets on its next rebuild; use it
    // within this call and do not store it.
    const auto* content = panel_ && panel_->content() ? &*panel_->content() : nullptr;
    if (!content) {
        // Losing the chart also loses the selection; it does not come back with the next chart.
        selectedYear_ = 0;
        selectedMonth_ = -1;
        emit readingChanged();
        return;
    }
    // Another tab shows other years: a selected year it lacks is dropped below.
    tab_ = panel_->luckTab();
    const auto& luck = content->luck;
    const auto& cal = tarnel::calendar::ChineseCalendar::instance();
    // The panel can still hold a chart after its source object is gone, so the gender falls back
    // to 1.
    const std::int64_t gender = panel_->source() ? panel_->source()->value().gender() : 1;

    // The cycle of the selected tab: tab t ≥ 1 is the t-th cycle that has years.
    const tarnel::calendar::LuckCycle* cycle = nullptr;
    if (tab_ > 0) {
        int seen = 0;
        for (const auto& c : luck.cycles) {
            // Cycles without years have no tab and must not be counted. If the first cycle is
            // empty, tab 1 is the second cycle.
            if (c.years.empty()) continue;
            if (++seen == tab_) {
                cycle = &c;
                break;
            }
        }
    }
    if (cycle) {
        for (int j = 0; j < static_cast<int>(cycle->years.size()); ++j) {
            tabYears_.append(cycle->startYear + j);
            yearAges_.append(q(tarnel::bazi::luckYearAge(luck, cycle->startYear + j)));
        }
    }
    // This also runs after a change of chart: the selected year survives if the new tab still
    // contains it, and otherwise goes together with its month.
    if (!tabYears_.contains(selectedYear_)) {
        selectedYear_ = 0;
        selectedMonth_ = -1;
    }

    tarnel::bazi::LuckSelection selection;
    if (selectedYear_ && cycle) {
        // A cycle may have no pillar of its own; the selection's luck pillar then keeps its
        // default.
        if (!cycle->pillar.empty()) selection.luckPillar = cycle->pillar;
        // The check against tabYears_ above keeps this index in range. With a cycle starting in
        // 1996, the year 2001 reads years[5].
        selection.yearPillar = cycle->years[static_cast<std::size_t>(selectedYear_ - cycle->startYear)];
    }
    const auto table = tarnel::bazi::buildProfessionalTable(content->chart, gender, content->school, selection);
    columns_ = qList(table.columns);
    for (std::size_t r = 0; r < table.rowLabels.size(); ++r) {
        QVariantList cells;
        for (const auto& cell : table.cells[r]) cells.append(qList(cell));
        rows_.append(QVariantMap{{"label", q(table.rowLabels[r])}, {"cells", cells}});
    }
    pillarNames_ = spokenPillars(content->table, pillarHeaders());
    columnNames_ = spokenColumns(table);
    // Given the same selection as the table, so the relations cover the selected luck and year
    // pillars too.
    for (const auto& relation :
         tarnel::bazi::chartRelations(content->chart, content->school, selection.luckPillar, selection.yearPillar)) {
        relations_.append(q(relation.text()));
    }
    luckStart_ = q(tarnel::bazi::luckStartLine(luck));

    if (selectedYear_) {
        try {
            // If this throws, flowMonths_ stays empty as cleared above: no month is listed and the
            // selected month is dropped below.
            flowMonths_ = tarnel::bazi::flowMonths(selectedYear_, content->chart.day.stem, cal, content->school);
        } catch (const std::exception& e) {
            flowError_ = QStringLiteral("无法列出流月：") + QString::fromUtf8(e.what());
        }
        for (const auto& m : flowMonths_) {
            // Month numbers start at 1 and the branch array at 0, hence number - 1.
            months_.append(QStringList{
                q(std::string(tarnel::ganzhi::kMonthBranches[static_cast<std::size_t>(m.number - 1)]) + "月 " + m.term),
                monthDayTime(m.start), withGod(m.god, m.pillar), q(m.nayin)});
        }
        if (selectedMonth_ >= static_cast<int>(flowMonths_.size())) selectedMonth_ = -1;
    }
    // After the checks above, an index that is still 0 or more lies within flowMonths_.
    if (selectedMonth_ >= 0) {
        const auto& m = flowMonths_[static_cast<std::size_t>(selectedMonth_)];
        daysTitle_ = q(m.pillar + "月流日（" + m.start.toMinuteString() + " " + m.term + "起）");
        for (const auto& d : tarnel::bazi::flowDays(m, content->chart.day.stem, cal, content->school)) {
            days_.append(QStringList{q(d.date.toDateString().substr(5)), withGod(d.god, d.pillar), q(d.nayin)});
        }
    }
    // Sent once, after the last field is filled, so that bindings do not read a half-built state.
    emit readingChanged();
}
