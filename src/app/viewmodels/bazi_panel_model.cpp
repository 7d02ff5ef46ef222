#include "bazi_panel_model.h"

#include <algorithm>
#include <exception>

#include "bazi_create.h"
#include "core/calendar/chinese_calendar.h"
#include "core/time/chart_boundaries.h"
#include "core/time/clock_zone.h"
#include "record_maps.h"
#include "record_texts.h"

namespace {

QStringList texts(const tarnel::bazi::Row4& row) {
    QStringList list;
    for (const auto& t : row) list.append(QString::fromStdString(t));
    return list;
}

QVariantList rowsOf(const std::vector<tarnel::bazi::LuckRow>& rows) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& r : rows) list.append(QVariantMap{{"texts", texts(r.texts)}, {"red", r.red}});
    return list;
}

}  // namespace

BaziPanelModel::BaziPanelModel(QObject* parent) : QObject(parent) {}

void BaziPanelModel::setSource(BaziCreate* source) {
    if (source == source_) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        // The panel's opening moment: the record's date, or now when it has none.
        initDate_ = source_->birthMoment();
        connect(source_, &BaziCreate::chartInputChanged, this, &BaziPanelModel::rebuild);
    }
    emit sourceChanged();
    rebuild();
}

QVariantList BaziPanelModel::stemGodRed() const {
    QVariantList list;
    for (const bool red : tarnel::bazi::ChartTable::kStemGodRed) list.append(red);
    return list;
}

void BaziPanelModel::rebuild() {
    content_.reset();
    birthday_.clear();
    note_.clear();
    zoneNote_.clear();
    boundaryChip_.clear();
    errorText_.clear();
    tableRows_.clear();
    starRows_.clear();
    luckTabs_.clear();
    schoolDifferences_.clear();
    if (source_) {
        const auto& record = source_->value();
        const tarnel::bazi::BirthInput input = tarnel::app::birthInputOf(record);
        const tarnel::CivilDateTime now = source_->now();
        const tarnel::school::School school = source_->school();
        schoolDifferences_ = tarnel::app::schoolDifferenceList(school);
        try {
            content_ = tarnel::bazi::buildBaziChart(input, now, now.year, tarnel::calendar::ChineseCalendar::instance(),
                                                    school);
        } catch (const std::exception& e) {
            // Only a moment outside the calendar's years (an imported record, or
            // true solar time pushing year 1 back into year 0) gets here.
            errorText_ = QStringLiteral("无法排盘：") + QString::fromUtf8(e.what());
        }
    }
    if (content_) {
        birthday_ = QString::fromStdString(content_->birthday);
        zoneNote_ = QString::fromStdString(content_->zoneNote);
        // The session finds it (under the settings' limits) on every step,
        // before this panel rebuilds.
        boundaryChip_ = source_->boundaryChip();
        if (content_->solarTimeWithoutLongitude) {
            note_ = QStringLiteral("未设置出生地或经度，按输入的时间排盘");
        }
        if (content_->hourUnknown) {
            // "时辰不详，起运按正午估算": the luck start is reckoned from 12:00.
            const QString luck = QString::fromStdString(std::string(tarnel::bazi::kHourUnknown) + "，" + content_->luckNote);
            note_ = note_.isEmpty() ? luck : note_ + QStringLiteral("；") + luck;
        }
        for (const auto& row : content_->table.rows()) tableRows_.append(texts(row));
        for (const auto& row : content_->starRows) {
            QStringList list;
            for (const auto& star : row) list.append(QString::fromStdString(star));
            starRows_.append(list);
        }
        for (const auto& tab : content_->luckCard.tabs) luckTabs_.append(QString::fromStdString(tab));
    }
    // The selected tab stays while it exists (another date may have one tab less).
    const int tab = std::clamp(luckTab_, 0, std::max(0, static_cast<int>(luckTabs_.size()) - 1));
    luckTab_ = tab;
    emit chartChanged();
    emit luckTabChanged();
}

void BaziPanelModel::setLuckTab(int tab) {
    tab = std::clamp(tab, 0, std::max(0, static_cast<int>(luckTabs_.size()) - 1));
    if (tab == luckTab_) return;
    luckTab_ = tab;
    emit luckTabChanged();
}

QVariantList BaziPanelModel::luckRows() const {
    if (!content_) return {};
    const auto& card = content_->luckCard;
    if (luckTab_ == 0) return rowsOf(card.cycles);
    const auto i = static_cast<std::size_t>(luckTab_ - 1);
    return i < card.years.size() ? rowsOf(card.years[i]) : QVariantList();
}

void BaziPanelModel::restoreInitDate() {
    if (source_) source_->setDate(initDate_);
}
