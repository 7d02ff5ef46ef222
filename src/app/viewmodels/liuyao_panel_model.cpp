/*
 * Turns a source's lines and time into the Qt strings, lists and row maps that the properties hand
 * to QML. setSource ties the source's chartInputChanged to rebuild, and rebuild refills all chart
 * texts in one pass before its single contentChanged, so the properties change together. The
 * switch for the reading marks runs apart from this: it is loaded at construction, written back on
 * change, and never causes a rebuild.
 */
#include "viewmodels/liuyao_panel_model.h"

#include <algorithm>
#include <exception>

#include "core/calendar/chinese_calendar.h"
#include "core/liuyao/gua_repository.h"
#include "support/display_choice.h"
#include "support/qt_text.h"
#include "support/record_texts.h"
#include "viewmodels/liuyao_create.h"

using tarnel::app::qs;

namespace {
constexpr const char* kShowReadingsKey = "liuyaoShowReadings";
}  // namespace

LiuyaoPanelModel::LiuyaoPanelModel(QObject* parent)
    : QObject(parent), showReadings_(tarnel::app::displayChoice(kShowReadingsKey, true)) {}

void LiuyaoPanelModel::setShowReadings(bool on) {
    if (on == showReadings_) return;
    showReadings_ = on;
    tarnel::app::setDisplayChoice(kShowReadingsKey, on);
    emit showReadingsChanged();
}

QString LiuyaoPanelModel::readingLegend() { return QString::fromUtf8(tarnel::liuyao::kReadingLegend); }

void LiuyaoPanelModel::setSource(LiuyaoCreate* source) {
    if (source == source_) return;
    // Cuts all connections from the old source to this model; otherwise a source that was swapped
    // out would go on triggering rebuilds.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &LiuyaoCreate::chartInputChanged, this, &LiuyaoPanelModel::rebuild);
    }
    emit sourceChanged();
    rebuild();
}

// A window 1000 wide gives 960 / 13, about 73.8; from 1340 upwards the cap of 100 holds.
double LiuyaoPanelModel::yaoWidth(double windowWidth) { return std::min((windowWidth - 40.0) / 13.0, 100.0); }

void LiuyaoPanelModel::rebuild() {
    // Emptied before the source is looked at: without a source, the texts below are filled from
    // this blank content, so the previous chart does not stay on screen.
    content_ = {};
    schoolDifferences_.clear();
    if (source_) {
        const tarnel::school::School school = source_->school();
        schoolDifferences_ = tarnel::app::schoolDifferenceList(school);
        try {
            content_ = tarnel::liuyao::buildLiuyaoPanelContent(source_->yaoList(), source_->timeInput(),
                                                               tarnel::liuyao::GuaRepository::instance(),
                                                               tarnel::calendar::ChineseCalendar::instance(), school);
        } catch (const std::exception& e) {
            // The hexagram catalogue could not be read: nothing to draw but why.
            content_ = {};
            content_.error = std::string("无法读取卦表：") + e.what();
        }
    }
    dateLine_ = qs(content_.dateLine);
    monthDayCell_ = qs(content_.monthDayCell);
    voidCell_ = qs(content_.voidCell);
    mainName_ = qs(content_.mainNameLine);
    changedName_ = qs(content_.changedNameLine);
    errorText_ = qs(content_.error);
    guaLine_ = qs(content_.guaLine);
    starItems_ = tarnel::app::qsList(content_.starItems);
    mainNameParts_ = tarnel::app::qsList(content_.mainNameParts);
    changedNameParts_ = tarnel::app::qsList(content_.changedNameParts);
    rows_.clear();
    if (source_) {
        for (const auto& row : content_.rows) {
            // The keys are the names under which QML reads a row, so renaming one here needs the
            // same change there. A line without a changed yao carries -1.
            rows_.append(QVariantMap{
                {"line", row.line},
                {"yao", static_cast<int>(row.yao)},
                {"spirit", qs(row.spirit)},
                {"hidden", qs(row.hidden)},
                {"main", qs(row.main)},
                {"mark", qs(row.mark)},
                {"movingMark", qs(row.movingMark)},
                {"changedYao", row.changedYao ? static_cast<int>(*row.changedYao) : -1},
                {"changed", qs(row.changed)},
                {"readingMark", qs(row.readingMark)},
                {"readingWords", qs(row.readingWords)},
            });
        }
    }
    emit contentChanged();
}
