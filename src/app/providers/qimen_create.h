#pragma once
// The Qimen chart being made or edited: one immutable
// `Qimen` record, replaced by a copy with one field changed at every edit. The
// page, its input area and its panel all read the record from here; the list
// page resets it before a new chart and loads a stored record before editing.
//
// A record without `date` is drawn for the current moment, which is never
// stored until the user fixes it ("开始起卦", a picker, the die).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "store/model/qimen_model.h"

class QQmlEngine;
class QJSEngine;

class QimenCreate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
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
    /// The page shows a record opened from the list (it offers "删除" and no
    /// way back to the input area): set by load(), cleared by reset(). A save
    /// starts a fresh record but keeps the flag, so the page that is closing
    /// does not turn into a new chart on its way out.
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    /// "卦题不能为空" after a refused save, else "".
    Q_PROPERTY(QString questionCheck READ questionCheck NOTIFY questionCheckChanged)

public:
    static QimenCreate* instance();
    static QimenCreate* create(QQmlEngine*, QJSEngine*);

    /// `now` gives the current clock time (the moment of a record without date
    /// and of "开始起卦"); empty means the computer's clock; tests pass a fixed
    /// one. There is deliberately no default constructor: with one, the QML
    /// engine would make a second state of its own instead of calling create().
    explicit QimenCreate(std::function<tarnel::CivilDateTime()> now, QObject* parent = nullptr);

    /// The record as it stands now.
    [[nodiscard]] const tarnel::store::Qimen& value() const { return record_; }
    /// The record's date, or the current moment when it has none.
    [[nodiscard]] tarnel::CivilDateTime chartMoment() const;
    [[nodiscard]] tarnel::CivilDateTime now() const;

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
    [[nodiscard]] bool stored() const;
    [[nodiscard]] bool opened() const { return opened_; }

    // One field replaced; id, createdAt and the other fields stay.
    void setDate(std::optional<tarnel::CivilDateTime> date);
    Q_INVOKABLE void setQuestion(const QString& text);
    Q_INVOKABLE void setSummary(const QString& text);
    Q_INVOKABLE void setTags(const QStringList& tags);

    /// A fresh record: new-record id, created at this instant, nothing else.
    Q_INVOKABLE void reset();
    /// Edit a stored record: the state becomes that record, unchanged.
    void load(const tarnel::store::Qimen& record);
    /// The same from QML, given the record's map form (QimenList.recordMap),
    /// as the list hands a tapped record over.
    Q_INVOKABLE void loadRecord(const QVariantMap& record);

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

    /// The school choices the chart on the page is drawn under: a stored
    /// record's own (those it was saved with), a new chart's those of the
    /// settings for new charts, until it is saved with them.
    [[nodiscard]] tarnel::school::School school() const;
    /// Where a new chart's choices come from (the settings' Qimen choices);
    /// empty: the house conventions.
    using SchoolSource = std::function<tarnel::school::School()>;
    void setSchoolSource(SchoolSource source);
    /// The settings for new charts changed: a new chart follows them.
    void newChartSchoolChanged();

    /// The question check of the chart panel, run only on saving: "卦题不能为空"
    /// for an empty or missing text, "" otherwise (blanks count as text).
    static QString questionError(const std::optional<std::string>& text);
    /// The check of the record's question, as the panel shows it under the
    /// field: "" until a save was refused, cleared by a fresh record, a loaded
    /// one and "开始起卦".
    [[nodiscard]] QString questionCheck() const { return questionCheck_; }
    /// "保存" asks first: runs the check on the question; true when it passes.
    Q_INVOKABLE bool validate();

    /// Where saved and removed records go: the app's state hands them to the
    /// Qimen record list (QimenList::add, QimenList::remove). A sink answers
    /// whether the write went through.
    using RecordSink = std::function<bool(const tarnel::store::Qimen&)>;
    void setRecordSinks(RecordSink add, RecordSink remove);

    /// "保存" after the check passed: hands the record to the list — a stored
    /// record keeps its id, so it is replaced, not duplicated — and on success
    /// starts a fresh one. False when the write failed: the chart stays as it
    /// is, so nothing the user typed is lost.
    Q_INVOKABLE bool save();
    /// "确定" in the delete dialog: removes the stored record from the list;
    /// false for a record never stored, or when the write failed.
    Q_INVOKABLE bool remove();

signals:
    void recordChanged();
    void dateChanged();
    void questionChanged();
    void summaryChanged();
    void tagsChanged();
    void questionCheckChanged();
    void openedChanged();
    /// The choices of school() changed (another record, or new settings).
    void schoolChanged();
    /// What the board is drawn from changed (the moment or the choices): one
    /// signal per change, so the board is computed once, not once per field.
    void chartInputChanged();

private:
    void setQuestionCheck(const QString& text);
    void setOpened(bool opened);
    /// A fresh record (new-record id, created now), always announced.
    void startAfresh();

    void replace(tarnel::store::Qimen next);

    std::function<tarnel::CivilDateTime()> now_;
    tarnel::store::Qimen record_;
    RecordSink add_;
    RecordSink remove_;
    SchoolSource schoolSource_;
    QString questionCheck_;
    bool opened_ = false;
};
