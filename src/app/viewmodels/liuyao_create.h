#pragma once
// The divination on one six-line page (a ChartSession): what the casting
// screen edits (the time as a clock time or as month and day pillars, the six
// lines by hand, by digits or by coins) and what the chart panel adds
// (question, summary, tags), plus the opened record when the page edits a
// stored divination. Each page makes its own; QML draws it and forwards taps,
// every rule lives here.
//
// Lines are kept in list order: position 0 is the top line (line 6), position
// 5 the bottom line (line 1). In QML a kind is its index in YaoType order
// (0 少阴, 1 少阳, 2 老阳, 3 老阴).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

#include "core/common/civil_time.h"
#include "core/liuyao/liuyao_panel_content.h"
#include "core/liuyao/yao_type.h"
#include "core/school/school.h"
#include "store/model/liuyao_model.h"
#include "core/time/clock_zone.h"
#include "viewmodels/chart_session.h"

class LiuyaoCreate : public ChartSessionOf<tarnel::store::Liuyao> {
    Q_OBJECT
    QML_ELEMENT

    // ---- time ("时令") ----
    /// "干支" selected: the time is the month and day texts, else the clock time.
    Q_PROPERTY(bool pillarMode READ pillarMode WRITE setPillarMode NOTIFY pillarModeChanged)
    /// The selected clock time as "yyyy-MM-dd" and "HH:mm", and its parts for the pickers.
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY dateChanged)
    Q_PROPERTY(int year READ year NOTIFY dateChanged)
    Q_PROPERTY(int month READ month NOTIFY dateChanged)
    Q_PROPERTY(int day READ day NOTIFY dateChanged)
    Q_PROPERTY(int hour READ hour NOTIFY dateChanged)
    Q_PROPERTY(int minute READ minute NOTIFY dateChanged)
    Q_PROPERTY(QString monthText READ monthText WRITE setMonthText NOTIFY monthTextChanged)
    Q_PROPERTY(QString dayText READ dayText WRITE setDayText NOTIFY dayTextChanged)
    /// Entries of 寅..丑 / 甲子..癸亥 containing the typed text, in list order; none for empty text.
    Q_PROPERTY(QStringList monthSuggestions READ monthSuggestions NOTIFY monthTextChanged)
    Q_PROPERTY(QStringList daySuggestions READ daySuggestions NOTIFY dayTextChanged)
    /// The checks' messages after "开始起卦"; "" when fine. Typing into a field clears its message.
    Q_PROPERTY(QString monthError READ monthError NOTIFY errorsChanged)
    Q_PROPERTY(QString dayError READ dayError NOTIFY errorsChanged)

    // ---- lines ----
    /// 0 "手工", 1 "随机".
    Q_PROPERTY(int qiGuaType READ qiGuaType WRITE setQiGuaType NOTIFY qiGuaTypeChanged)
    /// Six kinds as ints, top line first.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY linesChanged)
    /// The digit field ("阳面数"): yang-face counts, line 1 first.
    Q_PROPERTY(QString digits READ digits NOTIFY digitsChanged)

    // ---- coins ----
    /// Throws done (0..5), or −1 after the sixth.
    Q_PROPERTY(int coinCounter READ coinCounter NOTIFY coinChanged)
    /// CoinInputState: 0 initial (six throws done), 1 cycling, 2 done.
    Q_PROPERTY(int coinPhase READ coinPhase NOTIFY coinChanged)
    /// Three faces, true for `down`.
    Q_PROPERTY(QVariantList coinFaces READ coinFaces NOTIFY coinChanged)
    /// "停止", "重新摇卦" or "点击开始第N次摇卦".
    Q_PROPERTY(QString coinButtonText READ coinButtonText NOTIFY coinChanged)

    // ---- the chart panel's fields ----
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged)
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)

public:
    enum QiGuaType { Manual = 0, Random = 1 };
    Q_ENUM(QiGuaType)
    enum CoinInputState { Initial = 0, Cycling = 1, Done = 2 };
    Q_ENUM(CoinInputState)

    /// One coin: 1 for `down`, 0 for `up`.
    using CoinSource = std::function<int()>;

    /// A page's session (QML makes it this way): it reads and writes the
    /// root's six-line list and follows the school settings.
    explicit LiuyaoCreate(QObject* parent = nullptr);
    /// A session apart from the program (tests): no list until one is set,
    /// the house conventions unless a school source is set. `now` gives the
    /// current clock time (the first time shown); empty means the computer's clock.
    explicit LiuyaoCreate(Clock now, QObject* parent = nullptr);

    /// Empty: a fresh generator per coin.
    void setCoinSource(CoinSource coins);

    // time
    [[nodiscard]] bool pillarMode() const { return pillarMode_; }
    void setPillarMode(bool on);
    [[nodiscard]] const tarnel::CivilDateTime& selectedDate() const { return date_; }
    void setSelectedDate(const tarnel::CivilDateTime& date);
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] int year() const { return date_.year; }
    [[nodiscard]] int month() const { return date_.month; }
    [[nodiscard]] int day() const { return date_.day; }
    [[nodiscard]] int hour() const { return date_.hour; }
    [[nodiscard]] int minute() const { return date_.minute; }
    [[nodiscard]] QString monthText() const { return monthText_; }
    void setMonthText(const QString& text);
    [[nodiscard]] QString dayText() const { return dayText_; }
    void setDayText(const QString& text);
    [[nodiscard]] QStringList monthSuggestions() const;
    [[nodiscard]] QStringList daySuggestions() const;
    [[nodiscard]] QString monthError() const { return monthError_; }
    [[nodiscard]] QString dayError() const { return dayError_; }

    /// Date picker confirmed: a different day replaces year, month and day and
    /// keeps hour and minute, seconds dropped; the same day changes nothing.
    /// False for a day that does not exist or lies outside years 1 to 2200.
    Q_INVOKABLE bool pickDate(int year, int month, int day);
    /// Time picker confirmed: a different hour or minute replaces both and keeps
    /// the day, seconds dropped; the same time changes nothing.
    Q_INVOKABLE bool pickTime(int hour, int minute);

    // lines
    [[nodiscard]] int qiGuaType() const { return qiGuaType_; }
    /// Switching the casting mode resets the six lines (the digit field keeps its
    /// text); selecting "随机" starts the coins afresh.
    void setQiGuaType(int type);
    [[nodiscard]] QVariantList lines() const;
    [[nodiscard]] const tarnel::liuyao::YaoList& yaoList() const { return lines_; }
    void setYaoList(const tarnel::liuyao::YaoList& lines);
    [[nodiscard]] QString digits() const { return digits_; }
    /// A tap on the line at a list position ("手工" only): the next kind in the
    /// cycle 少阴 → 少阳 → 老阳 → 老阴, then the digit field is rewritten from all six lines.
    Q_INVOKABLE void tapLine(int position);
    /// The digit field was edited: characters other than "0".."3" are dropped,
    /// at most six are kept, and digit i sets the line at position 5 − i.
    /// Returns the accepted text, for the field to show.
    Q_INVOKABLE QString editDigits(const QString& text);

    // coins
    [[nodiscard]] int coinCounter() const { return coinCounter_; }
    [[nodiscard]] int coinPhase() const { return coinPhase_; }
    [[nodiscard]] QVariantList coinFaces() const;
    [[nodiscard]] QString coinButtonText() const;
    /// The main coin button: done → cycling; cycling → the throw (three faces,
    /// the line at 5 − counter) and done, or initial after the sixth; initial →
    /// done with counter 0 and the lines reset.
    Q_INVOKABLE void pressCoinButton();
    /// "一键随机": reset, then six throws from the top line down; the coin faces stay.
    Q_INVOKABLE void randomAll();
    /// The coin control shown afresh: counter 0, phase done, all faces up.
    Q_INVOKABLE void resetCoins();

    /// "开始起卦": in pillar mode both checks run (messages in monthError and
    /// dayError); false when one fails.
    Q_INVOKABLE bool start();
    /// "返回" from the chart: lines, time mode, month, day and date stay; the
    /// casting mode is "手工" again, the digit field empty, the coins afresh.
    Q_INVOKABLE void back();

    // panel fields
    [[nodiscard]] QString question() const { return question_; }
    void setQuestion(const QString& text);
    [[nodiscard]] QString summary() const { return summary_; }
    void setSummary(const QString& text);
    [[nodiscard]] QStringList tags() const { return tags_; }
    void setTags(const QStringList& tags);
    /// The page edits a stored record.
    [[nodiscard]] bool stored() const override { return opening_.has_value(); }
    /// The chart under `choices`, for the school comparison; throws when it
    /// cannot be drawn (no catalogue, a time the calendar cannot read).
    [[nodiscard]] tarnel::school::ChartGrid grid(const tarnel::school::School& choices) const override;
    [[nodiscard]] tarnel::school::ChartGrid gridAt(const tarnel::school::School& choices,
                                                   const tarnel::CivilDateTime& clock) const override;
    /// The clock time in its zone; none in the pillar mode (month and day only).
    [[nodiscard]] std::optional<ChartTime> chartTime() const override;

    /// The time as the chart panel reads it.
    [[nodiscard]] tarnel::liuyao::LiuyaoTimeInput timeInput() const;

    /// A new divination: six 少阴 lines, "公历" at the current time, empty texts.
    Q_INVOKABLE void reset() override;
    /// Edit a stored record: its lines, its time (`date`, or `ganZhiDate` split
    /// at "-"), question, summary and tags.
    void load(const tarnel::store::Liuyao& record) override;

    /// The question check, run on saving only: "卦题不能为空" or "".
    Q_INVOKABLE QString checkQuestion(const QString& text) const;
    /// The record "保存" hands to the list: a new one (created now), or the
    /// opened one with question, hexagram names, tags, summary and time
    /// replaced (id, lines and creation time kept). Nothing when the lines have
    /// no catalogue entry.
    [[nodiscard]] std::optional<tarnel::store::Liuyao> recordForSave() const;
    /// "保存" after the question check: stores through the six-line list. False
    /// when there is nothing to store or the write failed; the page then stays
    /// as it is, so nothing typed is lost.
    Q_INVOKABLE bool save() override;
    /// "确定" in the delete dialog: removes the opened record through the list.
    Q_INVOKABLE bool remove() override;

signals:
    void pillarModeChanged();
    void dateChanged();
    void monthTextChanged();
    void dayTextChanged();
    void errorsChanged();
    void qiGuaTypeChanged();
    void linesChanged();
    void digitsChanged();
    void coinChanged();
    /// A coin throw landed on the line at this list position.
    void coinThrown(int position);
    void questionChanged();
    void summaryChanged();
    void tagsChanged();
    /// The time the chart reads changed (mode, clock time, month or day).
    void timeChanged();
    // chartInputChanged (of the session): the lines, the time or the school
    // choices. Sent once for a whole step (opening a record, starting afresh,
    // six random throws), so a chart built from this state is built once.

protected:
    void applyZone(const std::string& zone) override;
    [[nodiscard]] std::string_view storedSchoolText() const override {
        return opening_ ? std::string_view(opening_->school()) : std::string_view();
    }
    /// A new divination with a question, summary or tags typed; an opened
    /// record whose question, summary or tags changed.
    [[nodiscard]] bool hasUnsavedWork() const override;

private:
    void setLines(const tarnel::liuyao::YaoList& lines);
    void setDigits(const QString& text);
    void setErrors(const QString& month, const QString& day);
    void setCoin(int counter, int phase);
    void throwCoins(int position);
    void noteInputMoved();

    /// Holds chartInputChanged back for one step of several changes and sends
    /// it once at the end, if anything the chart reads moved.
    class InputStep {
    public:
        explicit InputStep(LiuyaoCreate& state) : state_(state) { ++state_.inputSteps_; }
        ~InputStep();
        InputStep(const InputStep&) = delete;
        InputStep& operator=(const InputStep&) = delete;

    private:
        LiuyaoCreate& state_;
    };

    CoinSource coins_;

    /// The lines and the time of `date_` read as the chart does.
    [[nodiscard]] tarnel::liuyao::LiuyaoTimeInput timeInputAt(const tarnel::CivilDateTime& clock) const;

    bool pillarMode_ = false;
    tarnel::CivilDateTime date_;
    /// IANA zone of `date_`: 北京时间 for a new cast, a stored cast's own
    /// (fixed UTC+8 for one saved before casts had a zone).
    std::string zone_ = std::string(tarnel::zone::kBeijing);
    QString monthText_, dayText_;
    QString monthError_, dayError_;
    int qiGuaType_ = Manual;
    tarnel::liuyao::YaoList lines_ = tarnel::liuyao::kEmptyYaoList;
    QString digits_;
    int coinCounter_ = 0;
    int coinPhase_ = Done;
    std::array<bool, 3> faces_{};
    QString question_, summary_;
    QStringList tags_;
    int inputSteps_ = 0;
    bool inputMoved_ = false;
};
