#include "qimen_panel_model.h"

#include <exception>
#include <string>
#include <vector>

#include "core/calendar/chinese_calendar.h"
#include "core/qimen/qimen_calculator.h"
#include "qimen_create.h"
#include "record_texts.h"
#include "support/display_choice.h"

namespace {

QVariantList markedList(const std::vector<tarnel::qimen::MarkedText>& parts) {
    QVariantList list;
    for (const auto& part : parts) {
        list.append(QVariantMap{{"text", QString::fromStdString(part.text)}, {"marked", part.marked}});
    }
    return list;
}

// A stem of a pillar as the board compares it (a 甲 pillar counts as its
// hidden stem); "" for a pillar that is not one.
std::string boardStem(const std::string& pillar) {
    try {
        return tarnel::qimen::safeGetShiGan(pillar);
    } catch (const std::exception&) {
        return {};
    }
}

// The palace as a screen reader says it, in the order the eye reads the cell:
// "坎一宫：休门（值使） 天蓬（值符） 值符 天盘丙（日干） 地盘戊 时空 马星".
// What the board marks in red (the duty star and door, the day and hour
// stems among the heaven stems) is said in words, and the corner signs by
// their names; the hidden stem only while the board shows it.
QString spokenCell(const tarnel::qimen::QimenGridItem& cell, bool withAnGan) {
    std::vector<std::string> parts;
    if (cell.palace == 5) {
        parts.push_back(cell.dunJu.toString());
        if (!cell.diPan.empty()) parts.push_back("地盘" + cell.diPan);
    } else {
        if (cell.door) parts.push_back(*cell.door + (cell.doorIsDuty() ? "（值使）" : ""));
        std::string star;
        for (const auto& part : cell.starParts()) star += part.text + (part.marked ? "（值符）" : "");
        if (!star.empty()) parts.push_back(star);
        if (cell.god) parts.push_back(*cell.god);
        const std::string dayStem = boardStem(cell.riGanZhi);
        const std::string hourStem = boardStem(cell.shiGanZhi);
        for (const auto& part : cell.heavenParts()) {
            std::string text = "天盘" + part.text;
            if (part.marked) {
                const bool day = part.text == dayStem;
                const bool hour = part.text == hourStem;
                text += day && hour ? "（日干 时干）" : day ? "（日干）" : "（时干）";
            }
            parts.push_back(text);
        }
        if (!cell.diPan.empty()) parts.push_back("地盘" + cell.diPan);
    }
    const std::string marks = cell.marks();
    if (marks.find("〇") != std::string::npos) parts.emplace_back("时空");
    if (marks.find("🐴") != std::string::npos) parts.emplace_back("马星");
    if (withAnGan && !cell.anGan.empty()) parts.push_back("暗干" + cell.anGan);
    std::string text = tarnel::qimen::palaceName(cell.palace) + "：";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? " " : "") + parts[i];
    return QString::fromStdString(text);
}

QVariantMap cellMap(const tarnel::qimen::QimenGridItem& cell) {
    const bool centre = cell.palace == 5;
    return QVariantMap{
        {"spoken", spokenCell(cell, false)},
        {"spokenWithAnGan", spokenCell(cell, true)},
        {"palace", cell.palace},
        {"name", QString::fromStdString(tarnel::qimen::palaceName(cell.palace))},
        {"centre", centre},
        {"god", QString::fromStdString(cell.god.value_or(""))},
        {"marks", QString::fromStdString(cell.marks())},
        {"centreText", centre ? QString::fromStdString(cell.dunJu.toString()) : QString()},
        {"stars", markedList(cell.starParts())},
        {"heaven", markedList(cell.heavenParts())},
        {"door", QString::fromStdString(cell.door.value_or(""))},
        {"doorMarked", cell.doorIsDuty()},
        {"diPan", QString::fromStdString(cell.diPan)},
        {"hasMeaning", cell.meaning().has_value()},
        {"anGan", QString::fromStdString(cell.anGan)},
        {"geju", QString::fromStdString(cell.gejuMarks)},
    };
}

constexpr const char* kShowAnGanKey = "qimenShowAnGan";

}  // namespace

QimenPanelModel::QimenPanelModel(QObject* parent)
    : QObject(parent), showAnGan_(tarnel::app::displayChoice(kShowAnGanKey, false)) {}

void QimenPanelModel::setShowAnGan(bool on) {
    if (on == showAnGan_) return;
    showAnGan_ = on;
    tarnel::app::setDisplayChoice(kShowAnGanKey, on);
    emit showAnGanChanged();
}

QString QimenPanelModel::anGanRule() { return QString::fromUtf8(tarnel::qimen::kAnGanRule); }

QString QimenPanelModel::gejuText(int palace) const {
    if (!board_ || palace < 1 || palace > 9) return {};
    QStringList lines;
    for (const auto& g : board_->gejuOf(palace)) {
        if (g.name == "空亡" || g.name == "马星") continue;  // the corner marks say these
        lines.append(QString::fromStdString(g.name + "：" + g.why));
    }
    return lines.join('\n');
}

void QimenPanelModel::setSource(QimenCreate* source) {
    if (source == source_) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        // The panel's opening moment: the record's date, or now when it has none.
        initDate_ = source_->chartMoment();
        connect(source_, &QimenCreate::chartInputChanged, this, &QimenPanelModel::rebuild);
    }
    emit sourceChanged();
    rebuild();
}

void QimenPanelModel::rebuild() {
    board_.reset();
    cells_.clear();
    errorText_.clear();
    dateText_.clear();
    timeText_.clear();
    pillarsText_.clear();
    headerLine_.clear();
    dunJuText_.clear();
    termLine_.clear();
    gejuTexts_.clear();
    schoolDifferences_.clear();
    if (source_) {
        const tarnel::CivilDateTime moment = source_->chartMoment();
        dateText_ = QString::fromStdString(moment.toDateString());
        timeText_ = QString::fromStdString(moment.toTimeString());
        const tarnel::school::School school = source_->school();
        schoolDifferences_ = tarnel::app::schoolDifferenceList(school);
        try {
            board_ = tarnel::qimen::buildQimenBoard(source_->boardMoment(),
                                                    tarnel::calendar::ChineseCalendar::instance(), school);
        } catch (const std::exception& e) {
            // Only a moment outside the calendar's years (a record imported from
            // a spreadsheet) gets here; the panel says so instead of a board.
            errorText_ = QStringLiteral("无法排盘：") + QString::fromUtf8(e.what());
        }
    }
    if (board_) {
        pillarsText_ = QString::fromStdString(board_->pillarsText());
        headerLine_ = QString::fromStdString(board_->headerLine());
        dunJuText_ = QString::fromStdString(board_->dunJu.toString());
        termLine_ = QString::fromStdString(board_->termLine());
        for (const auto& g : board_->geju) {
            if (g.name == "空亡" || g.name == "马星") continue;  // the cells' corner marks
            const std::string where = g.palace == 0 ? "" : " " + tarnel::qimen::palaceName(g.palace);
            gejuTexts_.append(QString::fromStdString(g.name + where + "：" + g.why));
        }
        for (const auto& row : tarnel::qimen::kBoardRows) {
            for (const int palace : row) cells_.append(cellMap(board_->cell(palace)));
        }
    }
    emit boardChanged();
}

QString QimenPanelModel::meaning(int palace) const {
    if (!board_ || palace < 1 || palace > 9) return {};
    const auto message = board_->cell(palace).meaning();
    return message ? QString::fromStdString(*message) : QString();
}

void QimenPanelModel::restoreInitDate() {
    if (source_) source_->setDate(initDate_);
}
