#include "viewmodels/school_comparison.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "support/qt_text.h"
#include "support/record_texts.h"

namespace school = tarnel::school;
using tarnel::app::qs;

namespace {

std::optional<tarnel::ChartKind> kindOf(const QString& kind) {
    if (kind == QLatin1String("bazi")) return tarnel::ChartKind::bazi;
    if (kind == QLatin1String("qimen")) return tarnel::ChartKind::qimen;
    if (kind == QLatin1String("liuyao")) return tarnel::ChartKind::liuyao;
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
                                    {"left", tarnel::app::qsList(row.left)},
                                    {"right", tarnel::app::qsList(row.right)},
                                    {"changed", changed}});
        }
        sections.append(QVariantMap{{"title", QString::fromStdString(section.title)},
                                    {"columns", tarnel::app::qsList(section.columns)},
                                    {"cellCount", static_cast<int>(cellCount)},
                                    {"hasLabels", hasLabels},
                                    {"rows", rows}});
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

void SchoolComparison::setSource(ChartSession* source) {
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

void SchoolComparison::setAcross(bool across) {
    if (across == across_) return;
    across_ = across;
    emit acrossChanged();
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

ChartSession* SchoolComparison::chartSource() const {
    if (!chartKind_ || !source_ || source_->kind() != *chartKind_) return nullptr;
    return source_;
}

void SchoolComparison::connectSource() {
    ChartSession* next = chartSource();
    if (next == connected_) return;
    if (connected_) disconnect(connected_, nullptr, this, nullptr);
    connected_ = next;
    if (!next) return;
    connect(next, &ChartSession::chartInputChanged, this, &SchoolComparison::rebuild);
    connect(next, &ChartSession::boundaryChanged, this, &SchoolComparison::rebuild);
    connect(next, &QObject::destroyed, this, &SchoolComparison::rebuild);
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

    ChartSession* session = chartSource();
    if (!active_ || !session) {
        emit comparisonChanged();
        return;
    }

    const school::School own = session->school();
    if (across_) {
        rebuildAcross(*session, own);
        emit comparisonChanged();
        return;
    }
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

    try {
        const school::ChartGrid left = session->grid(own);
        const school::ChartGrid right = session->grid(other);
        comparison_ = school::compareGrids(left, right);
    } catch (const std::exception& e) {
        // A moment outside the calendar's years (an imported record), or an
        // unreadable hexagram catalogue: nothing to compare, and why.
        comparison_ = {};
        errorText_ = QStringLiteral("无法排盘：") + QString::fromUtf8(e.what());
    }

    finish(QStringLiteral("此盘在该选择下没有变化"));
    emit comparisonChanged();
}

void SchoolComparison::rebuildAcross(const ChartSession& session, const school::School& own) {
    // The chart beside itself just across the boundary its chip names: the
    // same choices, the moment on the other side.
    const QString chip = session.boundaryChip();
    const auto time = session.chartTime();
    leftTitle_ = QStringLiteral("本盘：") + (time ? QString::fromStdString(time->clock.toString()) : QString());
    rightTitle_ = QStringLiteral("对比：") + session.acrossTitle();
    keyChanges_ = chip;
    if (chip.isEmpty()) {
        errorText_ = QStringLiteral("此盘附近没有会改变盘面的边界");
        return;
    }
    try {
        comparison_ = school::compareGrids(session.grid(own), session.gridAcross());
    } catch (const std::exception& e) {
        comparison_ = {};
        errorText_ = QStringLiteral("无法排盘：") + QString::fromUtf8(e.what());
    }
    finish(QStringLiteral("边界两侧的盘面相同"));
}

void SchoolComparison::finish(const QString& sameText) {
    if (errorText_.isEmpty()) {
        sections_ = sectionsOf(comparison_);
        changedCount_ = comparison_.changedCount;
        summary_ = changedCount_ > 0 ? QStringLiteral("共%1处不同").arg(changedCount_) : sameText;
    }
}
