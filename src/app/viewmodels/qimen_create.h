#pragma once
// The Qimen chart on one Qimen page (a ChartSession): one immutable `Qimen`
// record, replaced by a copy with one field changed at every edit. The page
// makes it; its input area and its panel read the record from it. A page for a
// stored record opens it by id from the Qimen list.
//
// A record without `date` is drawn for the current moment, which is never
// stored until the user fixes it ("开始起卦", a picker, the die).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "store/model/qimen_model.h"
#include "support/birthplace.h"
#include "viewmodels/chart_session.h"

class QimenCreate : public ChartSessionOf<tarnel::store::Qimen> {
    Q_OBJECT
    QML_ELEMENT
    /// True when the record carries a moment of its own.
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY dateChanged)
    /// The chart moment (the record's date, or now) as "yyyy-MM-dd" and "HH:mm".
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY dateChanged)
    /// The chart moment's parts, for the pickers' initial values.
    Q_PROPERTY(int year READ year NOTIFY dateChanged)
    Q_PROPERTY(int month READ month NOTIFY dateChanged)
    Q_PROPERTY(int day READ day NOTIFY dateChanged)
    Q_PROPERTY(int hour READ hour NOTIFY dateChanged)
    Q_PROPERTY(int minute READ minute NOTIFY dateChanged)
    Q_PROPERTY(QString question READ question NOTIFY questionChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY tagsChanged)
    /// True when the record has been stored before (its id is not the new-record
    /// marker): the page edits it, offers "删除" and no way back to the input.
    Q_PROPERTY(bool stored READ stored NOTIFY recordChanged)
    /// "卦题不能为空" after a refused save, else "".
    Q_PROPERTY(QString questionCheck READ questionCheck NOTIFY questionCheckChanged)
    /// The board is drawn for true solar time at `longitude` (off by default).
    Q_PROPERTY(bool isSolar READ isSolar NOTIFY recordChanged)
    /// The longitude as stored ("116.4"); "" when none.
    Q_PROPERTY(QString longitudeText READ longitudeText NOTIFY recordChanged)
    /// With true solar time on: "真太阳时 2024-06-10 11:52" (the moment the board
    /// is drawn for), or "未设置经度，按输入的时间排盘"; "" when off.
    Q_PROPERTY(QString solarNote READ solarNote NOTIFY recordChanged)
    /// The place picked for true solar time ("上海市 浦东新区"), "点击选择" when
    /// none was picked (none, or a typed longitude).
    Q_PROPERTY(QString regionText READ regionText NOTIFY recordChanged)

public:
    /// A page's session (QML makes it this way): it reads and writes the
    /// root's Qimen list and follows the school settings.
    explicit QimenCreate(QObject* parent = nullptr);
    /// A session apart from the program (tests): no list until one is set,
    /// the house conventions unless a school source is set. `now` gives the
    /// current clock time (the moment of a record without date and of
    /// "开始起卦"); empty means the computer's clock.
    explicit QimenCreate(Clock now, QObject* parent = nullptr);

    /// The record as it stands now.
    [[nodiscard]] const tarnel::store::Qimen& value() const { return record_; }
    /// The record's date, or the current moment when it has none.
    [[nodiscard]] tarnel::CivilDateTime chartMoment() const;
    /// The chart moment read in the record's zone: its UTC+8 standard time
    /// (fixed UTC+8 for a record saved before zones).
    [[nodiscard]] tarnel::CivilDateTime standardMoment() const;
    /// The moment the board is drawn for: the standard time, moved to local
    /// mean solar time (平太阳时) at the longitude when true solar time is on.
    [[nodiscard]] tarnel::CivilDateTime boardMoment() const;
    [[nodiscard]] bool isSolar() const { return record_.isSolar(); }
    [[nodiscard]] QString longitudeText() const;
    [[nodiscard]] QString solarNote() const;
    [[nodiscard]] QString regionText() const;

    [[nodiscard]] bool hasDate() const { return record_.date().has_value(); }
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] int year() const { return chartMoment().year; }
    [[nodiscard]] int month() const { return chartMoment().month; }
    [[nodiscard]] int day() const { return chartMoment().day; }
    [[nodiscard]] int hour() const { return chartMoment().hour; }
    [[nodiscard]] int minute() const { return chartMoment().minute; }
    [[nodiscard]] QString question() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QStringList tags() const;
    [[nodiscard]] bool stored() const override;

    // One field replaced; id, createdAt and the other fields stay.
    void setDate(std::optional<tarnel::CivilDateTime> date);
    Q_INVOKABLE void setQuestion(const QString& text);
    Q_INVOKABLE void setSummary(const QString& text);
    Q_INVOKABLE void setTags(const QStringList& tags);
    Q_INVOKABLE void setIsSolar(bool on);
    /// The longitude field edited: "" clears the longitude; a number within
    /// -180..180 is kept. Returns the message under the field ("经度必须为数字",
    /// "经度必须在-180~180之间"), "" when the text was taken.
    Q_INVOKABLE QString editLongitude(const QString& text);
    /// The region picker gave an area: the record keeps the place and its
    /// longitude. Returns the message for the page ("无法取得经度：…", and
    /// nothing changes), "" when taken; a pick without an area is ignored.
    Q_INVOKABLE QString regionPicked(const QString& areaCode, const QString& areaName, const QString& cityName,
                                     const QString& provinceName);
    /// The look-up of an area's longitude (tests replace it).
    void setLongitudeLookup(tarnel::app::LongitudeLookup lookup) { lookup_ = std::move(lookup); }

    /// A fresh record: new-record id, created at this instant, nothing else.
    Q_INVOKABLE void reset() override;
    /// Edit a stored record: the state becomes that record, unchanged.
    void load(const tarnel::store::Qimen& record) override;

    /// Date picker confirmed: the picked day at the hour and minute of the
    /// chart moment, seconds zero. False (and nothing changes) for a day that
    /// does not exist.
    Q_INVOKABLE bool pickDate(int year, int month, int day);
    /// Time picker confirmed: the chart moment's day at the picked hour and minute, seconds zero.
    Q_INVOKABLE bool pickTime(int hour, int minute);
    /// "开始起卦": a record without date gets the current moment as its date;
    /// the panel opens afresh, without a question check on show.
    Q_INVOKABLE void fixMoment();
    /// The die: a random moment within thirty years of the current year.
    Q_INVOKABLE void randomDate();

    /// The board under `choices`, for the school comparison.
    [[nodiscard]] tarnel::school::ChartGrid grid(const tarnel::school::School& choices) const override;
    [[nodiscard]] tarnel::school::ChartGrid gridAt(const tarnel::school::School& choices,
                                                   const tarnel::CivilDateTime& clock) const override;
    [[nodiscard]] std::optional<ChartTime> chartTime() const override;

    /// The question check of the chart panel, run only on saving: "卦题不能为空"
    /// for an empty or missing text, "" otherwise (blanks count as text).
    static QString questionError(const std::optional<std::string>& text);
    /// The check of the record's question, as the panel shows it under the
    /// field: "" until a save was refused, cleared by a fresh record, a loaded
    /// one and "开始起卦".
    [[nodiscard]] QString questionCheck() const { return questionCheck_; }
    /// "保存" asks first: runs the check on the question; true when it passes.
    Q_INVOKABLE bool validate();

    /// "保存" after the check passed: hands the record to the Qimen list — a
    /// stored record keeps its id, so it is replaced, not duplicated — and on
    /// success starts a fresh one. False when the write failed: the chart stays
    /// as it is, so nothing the user typed is lost.
    Q_INVOKABLE bool save() override;
    /// "确定" in the delete dialog: removes the stored record from the list;
    /// false for a record never stored.
    Q_INVOKABLE bool remove() override;

signals:
    void recordChanged();
    void dateChanged();
    void questionChanged();
    void summaryChanged();
    void tagsChanged();
    void questionCheckChanged();

protected:
    void applyZone(const std::string& zone) override;
    [[nodiscard]] std::string_view storedSchoolText() const override { return record_.school(); }
    /// A new chart with a question, summary or tags; an opened record changed.
    [[nodiscard]] bool hasUnsavedWork() const override;

private:
    void setQuestionCheck(const QString& text);
    /// A fresh record (new-record id, created now), always announced.
    void startAfresh();

    void replace(tarnel::store::Qimen next);

    tarnel::store::Qimen record_;
    QString questionCheck_;
    tarnel::app::LongitudeLookup lookup_ = tarnel::app::programLongitudeLookup();
};
