#pragma once
// The chart on one chart page: what the three kinds' pages share. A page makes
// its own session (`QimenCreate { id: chart }`), so two pages never share a
// half-typed chart and nothing outlives the page that showed it.
//
// A session holds the one record being made or edited, as an immutable value
// replaced by a copy at every edit; it answers the school choices the chart is
// drawn under, sends one `chartInputChanged` for every step that changes what
// the chart is drawn from (a record opened, a fresh start, a new moment, new
// choices), opens a stored record by its id straight from the kind's record
// list, saves and removes through that list, and knows whether the page holds
// work that leaving it would lose (`unsaved`). Each kind adds its own fields
// (ChartSessionOf<R> below, then QimenCreate, BaziCreate, LiuyaoCreate).
//
// A new chart follows the school settings while it is on screen; a stored one
// keeps the choices it was saved with (its `school` column).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>

#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "core/school/school_comparison.h"
#include "core/time/chart_boundaries.h"
#include "providers/record_list_model.h"
#include "store/model/record_common.h"

class ChartSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a page makes its kind's session: LiuyaoCreate, BaziCreate or QimenCreate")
    /// The page shows a record opened from the list (it offers "删除" and no
    /// way back to the input screen): set by open()/load(), cleared by reset().
    /// A save keeps the flag, so the page that is closing does not turn into a
    /// new chart on its way out.
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    /// Leaving the page now would lose work: a new chart whose question, name,
    /// summary or tags were typed, or an opened record with a field changed.
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY unsavedChanged)
    /// The stored record the page opened, by id; null for a new chart. Set by
    /// the page that shows a tapped list item, which opens the record at once
    /// (before the page's areas are made, so it opens on the panel).
    Q_PROPERTY(QVariant recordId READ recordId WRITE setRecordId NOTIFY openedChanged)
    /// The question a page asks before it drops unsaved work.
    Q_PROPERTY(QString discardQuestion READ discardQuestion CONSTANT)
    /// IANA zone of the chart's clock time (固定东八区 for a record saved before zones).
    Q_PROPERTY(QString zone READ zone NOTIFY chartInputChanged)
    /// How the clock time is read in its zone: "夏令时：按北京时间 22:30 排盘", a
    /// skipped or repeated hour, a zone abroad; "" for a plain UTC+8 clock time.
    Q_PROPERTY(QString zoneNote READ zoneNote NOTIFY chartInputChanged)
    /// "距立春 3分12秒 · 2024-02-04 16:26:53": the nearest boundary that changes
    /// the chart, within the settings' limits; "" when none.
    Q_PROPERTY(QString boundaryChip READ boundaryChip NOTIFY boundaryChanged)
    /// "立春后" or "时辰前": the side of that boundary the chart is not on, for
    /// the comparison's title; "" when there is no chip.
    Q_PROPERTY(QString acrossTitle READ acrossTitle NOTIFY boundaryChanged)

    // What came of the reading (the page's "应验" section): saved with the
    // record, and a change counts as unsaved work like any typed field.
    /// "未验", "应验", "部分应验", "不验", in the order the section shows them.
    Q_PROPERTY(QStringList verdicts READ verdicts CONSTANT)
    Q_PROPERTY(QString verdict READ verdict NOTIFY outcomeChanged)
    /// The verdict's place in `verdicts`.
    Q_PROPERTY(int verdictIndex READ verdictIndex NOTIFY outcomeChanged)
    /// Any verdict but "未验": only a settled reading has a settled day.
    Q_PROPERTY(bool settled READ settled NOTIFY outcomeChanged)
    /// The settled day as "yyyy-MM-dd"; "" while unsettled.
    Q_PROPERTY(QString settledText READ settledText NOTIFY outcomeChanged)
    /// The day the picker opens on: the settled day, or today.
    Q_PROPERTY(int settledYear READ settledYear NOTIFY outcomeChanged)
    Q_PROPERTY(int settledMonth READ settledMonth NOTIFY outcomeChanged)
    Q_PROPERTY(int settledDay READ settledDay NOTIFY outcomeChanged)
    /// Today as "yyyy-MM-dd": the last day a reading can have been settled on.
    Q_PROPERTY(QString today READ today NOTIFY outcomeChanged)
    Q_PROPERTY(QString outcomeNote READ outcomeNote NOTIFY outcomeChanged)
    /// Why the outcome cannot be saved as it stands (a note too long), else "".
    Q_PROPERTY(QString outcomeCheck READ outcomeCheck NOTIFY outcomeChanged)
    /// The day and the note are on show: for a settled reading, or one that
    /// carries a note (an unsettled reading needs neither, and the page stays short).
    Q_PROPERTY(bool outcomeDetailsShown READ outcomeDetailsShown NOTIFY outcomeChanged)
    /// Characters a note may hold.
    Q_PROPERTY(int outcomeNoteLimit READ outcomeNoteLimit CONSTANT)

public:
    using Clock = std::function<tarnel::CivilDateTime()>;
    using SchoolSource = std::function<tarnel::school::School()>;
    /// How near a boundary must lie for the chip, in minutes: a term, 元 or 局
    /// change (`minutes`), a 时辰 or day change (`shortMinutes`).
    struct BoundaryLimits {
        int minutes = 30;
        int shortMinutes = 10;
        bool operator==(const BoundaryLimits&) const = default;
    };
    using LimitsSource = std::function<BoundaryLimits()>;
    /// The clock time a chart is drawn from, and how.
    struct ChartTime {
        tarnel::CivilDateTime clock;  ///< as entered (or now), in `zone`
        std::string zone;  ///< the IANA name it is read in
        /// The moment after a true-solar-time correction (UTC+8 scale), when one applies.
        std::optional<tarnel::CivilDateTime> solar;
        /// False for a birth whose hour is not known: no boundary chip.
        bool hourKnown = true;
    };

    ~ChartSession() override;

    [[nodiscard]] tarnel::ChartKind kind() const { return kind_; }

    /// The current clock time (a record without a date is drawn for it).
    [[nodiscard]] tarnel::CivilDateTime now() const;
    /// Empty: the computer's clock. Tests pass a fixed one.
    void setClock(Clock clock);

    /// The school choices the chart is drawn under: a stored record's own
    /// (those it was saved with, read leniently), a new chart's those of the
    /// settings for new charts, until it is saved with them.
    [[nodiscard]] tarnel::school::School school() const;
    /// Where a new chart's choices come from. Made inside the app, the school
    /// settings (followed live); empty: the house conventions.
    void setSchoolSource(SchoolSource source);
    /// The settings for new charts changed: a new chart follows them.
    void newChartSchoolChanged();

    /// The chart as the school comparison reads it: the kind's content under
    /// `choices`, in the neutral grid form. Throws what the kind's calculator
    /// throws (a moment outside the calendar, an unreadable catalogue).
    [[nodiscard]] virtual tarnel::school::ChartGrid grid(const tarnel::school::School& choices) const = 0;

    /// The chart at the clock time `clock` (same zone and fields) under
    /// `choices`: the other side of a boundary. Throws as grid() does.
    [[nodiscard]] virtual tarnel::school::ChartGrid gridAt(const tarnel::school::School& choices,
                                                           const tarnel::CivilDateTime& clock) const = 0;
    /// The chart just across the boundary the chip names (its own choices);
    /// throws std::logic_error when there is no chip.
    [[nodiscard]] tarnel::school::ChartGrid gridAcross() const;

    /// The clock time the chart is drawn from; none for a chart without one
    /// (a six-line chart kept by its 干支 only).
    [[nodiscard]] virtual std::optional<ChartTime> chartTime() const = 0;
    [[nodiscard]] QString zone() const;
    [[nodiscard]] QString zoneNote() const;
    [[nodiscard]] QString boundaryChip() const;
    [[nodiscard]] QString acrossTitle() const;
    /// The zone chosen on the input; a name the system's database lacks is refused (false).
    Q_INVOKABLE bool setZone(const QString& zone);
    /// The one-tap way back from a zone's reading (daylight saving, a zone
    /// abroad): this chart's clock time is read as fixed UTC+8 (固定东八区).
    Q_INVOKABLE void useFixedZone();
    /// Where the chip's limits come from; made inside the app, the settings.
    void setLimitsSource(LimitsSource source);

    /// The record has been stored before (its id is not the new-record marker).
    [[nodiscard]] virtual bool stored() const = 0;
    [[nodiscard]] bool opened() const { return opened_; }
    [[nodiscard]] bool unsaved() const { return unsaved_; }
    [[nodiscard]] static QString discardQuestion() { return QStringLiteral("放弃未保存的修改？"); }
    [[nodiscard]] QVariant recordId() const;
    /// A number opens the stored record with that id (see open); null or
    /// undefined leaves a new chart.
    void setRecordId(const QVariant& id);

    /// The outcome as the section holds it now (an empty note as none).
    [[nodiscard]] const tarnel::store::Outcome& outcome() const { return outcome_; }
    [[nodiscard]] static QStringList verdicts();
    [[nodiscard]] QString verdict() const;
    [[nodiscard]] int verdictIndex() const;
    [[nodiscard]] bool settled() const { return outcome_.settled(); }
    [[nodiscard]] QString settledText() const;
    [[nodiscard]] int settledYear() const { return settledOrToday().year; }
    [[nodiscard]] int settledMonth() const { return settledOrToday().month; }
    [[nodiscard]] int settledDay() const { return settledOrToday().day; }
    [[nodiscard]] QString today() const;
    [[nodiscard]] QString outcomeNote() const;
    [[nodiscard]] QString outcomeCheck() const;
    [[nodiscard]] bool outcomeDetailsShown() const {
        return outcome_.settled() || (outcome_.note && !outcome_.note->empty());
    }
    [[nodiscard]] static int outcomeNoteLimit() { return static_cast<int>(tarnel::store::kMaxOutcomeNoteChars); }

    /// A verdict of `verdicts` (false, nothing changes, for another text).
    /// Settling an unsettled reading dates it today; "未验" drops the day.
    Q_INVOKABLE bool setVerdict(const QString& verdict);
    Q_INVOKABLE bool setVerdictAt(int index);
    /// The settled day from the picker. False (nothing changes) while the
    /// reading is unsettled, for a day that does not exist and for one after today.
    Q_INVOKABLE bool pickSettledDate(int year, int month, int day);
    Q_INVOKABLE void setOutcomeNote(const QString& note);

    /// Edit the stored record with this id, read from the kind's list. False
    /// (and nothing changes) when the list has no such record.
    Q_INVOKABLE virtual bool open(qint64 id) = 0;
    /// A fresh chart: new-record id, created now, nothing typed.
    Q_INVOKABLE virtual void reset() = 0;
    /// "保存": hands the record to the kind's list (a stored record keeps its id,
    /// so it is replaced, not duplicated). False when there is nothing to store
    /// or the write failed: the page stays as it is, so nothing typed is lost.
    Q_INVOKABLE virtual bool save() = 0;
    /// "确定" in the delete dialog: removes the stored record through the list;
    /// false for a record never stored, or when there is no list.
    Q_INVOKABLE virtual bool remove() = 0;

signals:
    void openedChanged();
    void unsavedChanged();
    /// The choices of school() changed (another record, or new settings).
    void schoolChanged();
    /// What the chart is drawn from changed: one signal per step, so a chart
    /// built from the session is built once, not once per field.
    void chartInputChanged();
    /// The boundary chip changed (a new moment, zone or limits).
    void boundaryChanged();
    /// The verdict, the settled day or the note changed (also by opening a record).
    void outcomeChanged();

protected:
    ChartSession(tarnel::ChartKind kind, QObject* parent);
    /// A session made by a page (QML) belongs to the program: a new chart
    /// follows the root's school settings, also when they change while it is
    /// on screen. One made apart (a test) takes the house conventions unless
    /// given a source.
    void followSchoolSettings();

    /// The record with its zone replaced (a known name).
    virtual void applyZone(const std::string& zone) = 0;

    /// The stored record's own choices (its `school` column).
    [[nodiscard]] virtual std::string_view storedSchoolText() const = 0;
    /// Whether the kind's record holds work that leaving would lose (see `unsaved`).
    [[nodiscard]] virtual bool hasUnsavedWork() const = 0;

    void setOpened(bool opened);
    /// Asks hasUnsavedWork() and whether the outcome was edited again, and
    /// announces a change.
    void updateUnsaved();
    /// The outcome of the record the page now starts from: a stored record's,
    /// or a fresh chart's "未验". Edits are measured against it.
    void takeOutcome(const tarnel::store::Outcome& stored);
    /// The outcome was just stored: it is no longer an edit.
    void outcomeStored();
    /// The id of the stored record being edited; none for a new chart.
    [[nodiscard]] virtual std::optional<std::int64_t> openedId() const = 0;

    /// Finds the boundary the chip names again; every chart input step calls
    /// it, a kind's constructor once for its first record.
    void updateBoundary();

private:
    [[nodiscard]] tarnel::CivilDateTime settledOrToday() const;
    void replaceOutcome(tarnel::store::Outcome next);

    tarnel::ChartKind kind_;
    Clock clock_;
    SchoolSource schoolSource_;
    LimitsSource limitsSource_;
    /// The chip's boundary, and the clock time on its other side.
    std::optional<tarnel::boundary::Boundary> boundary_;
    std::optional<tarnel::CivilDateTime> acrossClock_;
    bool opened_ = false;
    bool unsaved_ = false;
    tarnel::store::Outcome outcome_;
    tarnel::store::Outcome storedOutcome_;
};

/// A session over the record type R (Qimen, Bazi, Liuyao): the record list it
/// reads an opened record from and writes to, and the record as it stood when
/// it was opened, which tells an edited record from an untouched one.
template <typename R>
class ChartSessionOf : public ChartSession {
public:
    using List = RecordListOf<R>;

    /// The kind's list; made inside the app, the root's. Null: nothing can be
    /// opened or stored.
    [[nodiscard]] List* list() const { return list_; }
    void setList(List* list) { list_ = list; }

    /// Edit a stored record: the session becomes that record, unchanged.
    virtual void load(const R& record) = 0;

    bool open(qint64 id) override {
        if (!list_) return false;
        const std::optional<R> found = list_->record(id);
        if (!found) return false;
        load(*found);
        return true;
    }

protected:
    using ChartSession::ChartSession;

    [[nodiscard]] std::optional<std::int64_t> openedId() const override {
        if (!opened() || !opening_) return std::nullopt;
        return opening_->id();
    }

    /// Stores `record` through the list; false when there is none or the write failed.
    bool storeRecord(const R& record) { return list_ && list_->add(record).has_value(); }
    bool removeRecord(const R& record) {
        if (!list_) return false;
        list_->remove(record);
        return true;
    }

    /// The record as opened (or as last saved) for an opened page; none for a new chart.
    std::optional<R> opening_;
    List* list_ = nullptr;
};
