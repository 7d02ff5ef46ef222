#include "viewmodels/school_comparison.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/bazi/bazi_chart.h"
#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "core/qimen/qimen_board.h"
#include "providers/bazi_create.h"
#include "providers/qimen_create.h"
#include "support/record_texts.h"
#include "viewmodels/liuyao_create.h"

namespace school = tarnel::school;

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::optional<school::ChartKind> kindOf(const QString& kind) {
    if (kind == QLatin1String("bazi")) return school::ChartKind::bazi;
    if (kind == QLatin1String("qimen")) return school::ChartKind::qimen;
    if (kind == QLatin1String("liuyao")) return school::ChartKind::liuyao;
    return std::nullopt;
}

/// "八字十神：生克推算": a key's title and the name of its choice in `choices`.
QString choiceText(const school::School& choices, const school::SchoolKey& key) {
    const std::string_view value = school::choiceOf(choices, key.key);
    for (const auto& choice : key.choices) {
        if (choice.value == value) return qs(key.title) + QStringLiteral("：") + qs(choice.name);
    }
    return qs(key.title);
}

QStringList textsOf(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& text : texts) list.append(QString::fromStdString(text));
    return list;
}

QVariantList sectionsOf(const school::GridComparison& comparison) {
    QVariantList sections;
    for (const auto& section : comparison.sections) {
        QVariantList rows;
        std::size_t cellCount = section.columns.size();
        bool hasLabels = false;
        for (const auto& row : section.rows) {
            cellCount = std::max(cellCount, row.changed.size());
            hasLabels = hasLabels || !row.label.empty();
            QVariantList changed;
            for (const bool c : row.changed) changed.append(c);
            rows.append(QVariantMap{{"label", QString::fromStdString(row.label)},
                                    {"left", textsOf(row.left)},
                                    {"right", textsOf(row.right)},
                                    {"changed", changed}});
        }
        sections.append(QVariantMap{
            {"title", QString::fromStdString(section.title)}, {"columns", textsOf(section.columns)},
            {"cellCount", static_cast<int>(cellCount)}, {"hasLabels", hasLabels}, {"rows", rows}});
    }
    return sections;
}

}  // namespace

SchoolComparison::SchoolComparison(QObject* parent) : QObject(parent) {}

void SchoolComparison::setKind(const QString& kind) {
    if (kind == kind_) return;
    kind_ = kind;
    chartKind_ = kindOf(kind);
    keyIndex_ = 0;
    emit kindChanged();
    emit keyIndexChanged();
    connectSource();
    rebuild();
}

void SchoolComparison::setSource(QObject* source) {
    if (source == source_) return;
    source_ = source;
    emit sourceChanged();
    connectSource();
    rebuild();
}

void SchoolComparison::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
    rebuild();
}

QStringList SchoolComparison::keyNames() const {
    if (!chartKind_) return {};
    QStringList names;
    for (const auto* key : school::keysOf(*chartKind_)) names.append(qs(key->title));
    names.append(QStringLiteral("全部"));
    return names;
}

void SchoolComparison::setKeyIndex(int index) {
    index = std::clamp(index, 0, std::max(0, static_cast<int>(keyNames().size()) - 1));
    if (index == keyIndex_) return;
    keyIndex_ = index;
    emit keyIndexChanged();
    rebuild();
}

QObject* SchoolComparison::chartSource() const {
    if (!chartKind_) return nullptr;
    switch (*chartKind_) {
    case school::ChartKind::bazi:
        if (auto* own = qobject_cast<BaziCreate*>(source_)) return own;
        return BaziCreate::instance();
    case school::ChartKind::qimen:
        if (auto* own = qobject_cast<QimenCreate*>(source_)) return own;
        return QimenCreate::instance();
    case school::ChartKind::liuyao:
        // Every six-line page has its own state: without one there is no chart.
        return qobject_cast<LiuyaoCreate*>(source_);
    }
    return nullptr;
}

void SchoolComparison::connectSource() {
    QObject* next = chartSource();
    if (next == connected_) return;
    if (connected_) disconnect(connected_, nullptr, this, nullptr);
    connected_ = next;
    if (auto* bazi = qobject_cast<BaziCreate*>(next)) {
        connect(bazi, &BaziCreate::chartInputChanged, this, &SchoolComparison::rebuild);
    } else if (auto* qimen = qobject_cast<QimenCreate*>(next)) {
        connect(qimen, &QimenCreate::chartInputChanged, this, &SchoolComparison::rebuild);
    } else if (auto* liuyao = qobject_cast<LiuyaoCreate*>(next)) {
        connect(liuyao, &LiuyaoCreate::chartInputChanged, this, &SchoolComparison::rebuild);
    }
    if (next) connect(next, &QObject::destroyed, this, &SchoolComparison::rebuild);
}

void SchoolComparison::rebuild() {
    comparison_ = {};
    keyChanges_.clear();
    leftTitle_.clear();
    rightTitle_.clear();
    summary_.clear();
    errorText_.clear();
    sections_.clear();
    changedCount_ = 0;

    QObject* holder = chartSource();
    auto* bazi = qobject_cast<BaziCreate*>(holder);
    auto* qimen = qobject_cast<QimenCreate*>(holder);
    auto* liuyao = qobject_cast<LiuyaoCreate*>(holder);
    if (!active_ || !holder) {
        emit comparisonChanged();
        return;
    }

    const school::School own = bazi ? bazi->school() : qimen ? qimen->school() : liuyao->school();
    const auto keys = school::keysOf(*chartKind_);
    const bool all = keyIndex_ >= static_cast<int>(keys.size());
    const school::School other = all ? school::withAllOtherChoices(own, *chartKind_)
                                     : school::withOtherChoice(own, keys[static_cast<std::size_t>(keyIndex_)]->key);

    const QStringList ownNames = tarnel::app::schoolDifferenceList(own);
    leftTitle_ = QStringLiteral("本盘：") +
                 (ownNames.isEmpty() ? QStringLiteral("默认流派") : ownNames.join(QStringLiteral("，")));
    QStringList flipped;
    if (all) {
        for (const auto* key : keys) flipped.append(choiceText(other, *key));
        keyChanges_ = QStringLiteral("本盘的各项选择同时改为另一种");
    } else {
        const auto& key = *keys[static_cast<std::size_t>(keyIndex_)];
        flipped.append(choiceText(other, key));
        keyChanges_ = qs(key.changes);
    }
    rightTitle_ = QStringLiteral("对比：") + flipped.join(QStringLiteral("，"));

    const auto& calendar = tarnel::calendar::ChineseCalendar::instance();
    try {
        school::ChartGrid left, right;
        if (bazi) {
            const auto& record = bazi->value();
            const tarnel::bazi::BirthInput input{record.date(), record.gender(), record.isSolar(), record.longitude()};
            const tarnel::CivilDateTime now = bazi->now();
            left = school::gridOf(tarnel::bazi::buildBaziChart(input, now, now.year, calendar, own));
            right = school::gridOf(tarnel::bazi::buildBaziChart(input, now, now.year, calendar, other));
        } else if (qimen) {
            const tarnel::CivilDateTime moment = qimen->chartMoment();
            left = school::gridOf(tarnel::qimen::buildQimenBoard(moment, calendar, own));
            right = school::gridOf(tarnel::qimen::buildQimenBoard(moment, calendar, other));
        } else {
            const auto& catalogue = tarnel::liuyao::GuaRepository::instance();
            const auto ownContent =
                tarnel::liuyao::buildLiuyaoPanelContent(liuyao->yaoList(), liuyao->timeInput(), catalogue, calendar, own);
            if (!ownContent.error.empty()) throw std::runtime_error(ownContent.error);
            left = school::gridOf(ownContent, true);
            right = school::gridOf(
                tarnel::liuyao::buildLiuyaoPanelContent(liuyao->yaoList(), liuyao->timeInput(), catalogue, calendar, other),
                true);
        }
        comparison_ = school::compareGrids(left, right);
    } catch (const std::exception& e) {
        // A moment outside the calendar's years (an imported record), or an
        // unreadable hexagram catalogue: nothing to compare, and why.
        comparison_ = {};
        errorText_ = QStringLiteral("无法排盘：") + QString::fromUtf8(e.what());
    }

    if (errorText_.isEmpty()) {
        sections_ = sectionsOf(comparison_);
        changedCount_ = comparison_.changedCount;
        summary_ = changedCount_ > 0 ? QStringLiteral("共%1处不同").arg(changedCount_)
                                     : QStringLiteral("此盘在该选择下没有变化");
    }
    emit comparisonChanged();
}
