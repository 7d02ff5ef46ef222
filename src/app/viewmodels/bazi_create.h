#pragma once
// The birth chart on one Four Pillars page (a ChartSession): one immutable
// `Bazi` record, replaced by a copy with one field changed at every edit. The
// page makes it; the input screen and the chart panel read it from there. A
// page for a stored record opens it by id from the Four Pillars list.
//
// A record without `date` is drawn for the current moment, taken afresh at
// every use, until "开始排盘" (or the picker, or the dice) fixes it.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "core/time/clock_zone.h"
#include "store/model/bazi_model.h"
#include "viewmodels/chart_session.h"

class BaziCreate : public ChartSessionOf<tarnel::store::Bazi> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY recordChanged)
    /// 1 男, 0 女.
    Q_PROPERTY(int gender READ gender NOTIFY recordChanged)
    Q_PROPERTY(bool hasDate READ hasDate NOTIFY recordChanged)
    /// The birth moment (the record's date, or now) as "yyyy-MM-dd HH:mm".
    Q_PROPERTY(QString dateText READ dateText NOTIFY recordChanged)
    Q_PROPERTY(bool isLunar READ isLunar NOTIFY recordChanged)
    /// The same moment as a lunar date, "二〇二四年正月初一 08:05".
    Q_PROPERTY(QString lunarText READ lunarText NOTIFY recordChanged)
    Q_PROPERTY(bool isSolar READ isSolar NOTIFY recordChanged)
    /// 时辰不详: only the birth date is known; the chart has three pillars.
    Q_PROPERTY(bool hourUnknown READ hourUnknown NOTIFY recordChanged)
    /// 出生时间不确定: ± minutes of the birth time; 0 when it is exact.
    Q_PROPERTY(int uncertainty READ uncertainty NOTIFY recordChanged)
    /// The distinct charts within ± uncertainty of the birth time, in order:
    /// [{ from, to, pillars, changed, text, changeText }] — the clock times of
    /// each span ("1990-11-03 11:30:00"), its four pillars, what changed at its
    /// start ("时柱 壬午→癸未"; "" for the first), the span's line and "自此起 …".
    /// Empty without an uncertainty.
    Q_PROPERTY(QVariantList uncertainCharts READ uncertainCharts NOTIFY uncertainChartsChanged)
    /// "出生时间 ±30 分钟内共 2 种盘"; "" without the list.
    Q_PROPERTY(QString uncertainTitle READ uncertainTitle NOTIFY uncertainChartsChanged)
    /// The birthplace as chosen in the region picker; "" when none.
    Q_PROPERTY(QString region READ region NOTIFY recordChanged)
    Q_PROPERTY(bool hasLongitude READ hasLongitude NOTIFY recordChanged)
    Q_PROPERTY(double longitude READ longitude NOTIFY recordChanged)
    /// The longitude written as a decimal number ("116.3683244"); "" when none.
    Q_PROPERTY(QString longitudeText READ longitudeText NOTIFY recordChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY recordChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY recordChanged)
    Q_PROPERTY(QString siZhu READ siZhu NOTIFY recordChanged)
    /// True when the record has been stored before.
    Q_PROPERTY(bool stored READ stored NOTIFY recordChanged)
    /// Parts of the birth moment, for the date-time picker's first position.
    Q_PROPERTY(int year READ year NOTIFY recordChanged)
    Q_PROPERTY(int month READ month NOTIFY recordChanged)
    Q_PROPERTY(int day READ day NOTIFY recordChanged)
    Q_PROPERTY(int hour READ hour NOTIFY recordChanged)
    Q_PROPERTY(int minute READ minute NOTIFY recordChanged)

public:
    /// A page's session (QML makes it this way): it reads and writes the
    /// root's Four Pillars list and follows the school settings.
    explicit BaziCreate(QObject* parent = nullptr);
    /// A session apart from the program (tests): no list until one is set,
    /// the house conventions unless a school source is set. `now` gives the
    /// current clock time; empty means the computer's clock.
    explicit BaziCreate(Clock now, QObject* parent = nullptr);

    [[nodiscard]] const tarnel::store::Bazi& value() const { return record_; }
    /// The record's date, or the current moment when it has none.
    [[nodiscard]] tarnel::CivilDateTime birthMoment() const;

    [[nodiscard]] QString name() const;
    [[nodiscard]] int gender() const { return static_cast<int>(record_.gender()); }
    [[nodiscard]] bool hasDate() const { return record_.date().has_value(); }
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] bool isLunar() const { return record_.isLunar(); }
    [[nodiscard]] QString lunarText() const;
    [[nodiscard]] bool isSolar() const { return record_.isSolar(); }
    [[nodiscard]] bool hourUnknown() const { return record_.hourUnknown(); }
    [[nodiscard]] int uncertainty() const { return record_.uncertainty().value_or(0); }
    [[nodiscard]] QVariantList uncertainCharts() const { return uncertainCharts_; }
    [[nodiscard]] QString uncertainTitle() const { return uncertainTitle_; }
    [[nodiscard]] QString region() const;
    [[nodiscard]] bool hasLongitude() const { return record_.longitude().has_value(); }
    [[nodiscard]] double longitude() const { return record_.longitude().value_or(0.0); }
    [[nodiscard]] QString longitudeText() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QStringList tags() const;
    [[nodiscard]] QString siZhu() const;
    [[nodiscard]] bool stored() const override;
    [[nodiscard]] int year() const { return birthMoment().year; }
    [[nodiscard]] int month() const { return birthMoment().month; }
    [[nodiscard]] int day() const { return birthMoment().day; }
    [[nodiscard]] int hour() const { return birthMoment().hour; }
    [[nodiscard]] int minute() const { return birthMoment().minute; }

    // One field replaced; id, createdAt and the other fields stay.
    Q_INVOKABLE void setName(const QString& name);
    Q_INVOKABLE void setGender(int gender);
    void setDate(const tarnel::CivilDateTime& date);
    void setDateAndLunar(const tarnel::CivilDateTime& date, bool isLunar);
    Q_INVOKABLE void setIsSolar(bool isSolar);
    Q_INVOKABLE void setHourUnknown(bool unknown);
    /// ± minutes of the birth time (0: exact). False, and nothing changes,
    /// outside 0..720.
    Q_INVOKABLE bool setUncertainty(int minutes);
    /// A match of "按四柱反查" tapped: the birth date and time become the first
    /// second of the span (a UTC+8 standard time) on the chart zone's clock,
    /// a solar date; a match of three pillars (a whole day) gives that date
    /// with the hour unknown where its noon keeps the pillars. False for a
    /// text that is no moment.
    Q_INVOKABLE bool pickFound(const QString& standardTime, bool hourKnown);
    Q_INVOKABLE void setLongitude(double longitude);
    Q_INVOKABLE void setRegion(const QString& region, double longitude);
    Q_INVOKABLE void setSummary(const QString& summary);
    Q_INVOKABLE void setTags(const QStringList& tags);
    void setSiZhu(const std::string& siZhu);

    /// The date-time picker confirmed: the moment (seconds 0) and whether it
    /// was chosen in lunar mode. False, and nothing changes, for a moment that
    /// does not exist.
    Q_INVOKABLE bool pickMoment(int year, int month, int day, int hour, int minute, bool lunar);
    /// The dice: a random moment from thirty years before to thirty after now.
    Q_INVOKABLE void randomDate();
    /// "开始排盘": fixes the current moment as the date when none was chosen
    /// and forms the pillars text of the clock time as entered.
    Q_INVOKABLE void formSiZhu();

    /// A fresh record: new-record id, created at this instant, defaults elsewhere.
    Q_INVOKABLE void reset() override;
    /// Edit a stored record: the state becomes that record, unchanged.
    void load(const tarnel::store::Bazi& record) override;

    /// The copy handed to the record list on saving: the current record (a
    /// stored one keeps its id, so it is replaced, not duplicated) with its
    /// pillars text formed anew from the moment being saved, since the date
    /// may have changed on the panel after "开始排盘".
    [[nodiscard]] tarnel::store::Bazi recordForSave() const;

    /// The chart under `choices`, for the school comparison.
    [[nodiscard]] tarnel::school::ChartGrid grid(const tarnel::school::School& choices) const override;
    [[nodiscard]] tarnel::school::ChartGrid gridAt(const tarnel::school::School& choices,
                                                   const tarnel::CivilDateTime& clock) const override;
    [[nodiscard]] std::optional<ChartTime> chartTime() const override;

    /// "保存": hands the record to the Four Pillars list and on success starts
    /// afresh. False when the write failed: the record stays as it is, so
    /// nothing typed is lost.
    Q_INVOKABLE bool save() override;
    /// "确定" in the delete dialog: removes the stored record from the list;
    /// false for a record never stored.
    Q_INVOKABLE bool remove() override;

signals:
    /// Any field changed (or the record was reset or loaded).
    void recordChanged();
    void uncertainChartsChanged();
    // chartInputChanged (of the session): date, gender, true solar time,
    // longitude, or the school choices changed. The panel rebuilds only then,
    // not on every keystroke of the summary.

protected:
    void applyZone(const std::string& zone) override;
    [[nodiscard]] std::string_view storedSchoolText() const override { return record_.school(); }
    /// A new chart with a name, summary or tags typed; an opened record changed.
    [[nodiscard]] bool hasUnsavedWork() const override;

private:
    void replace(tarnel::store::Bazi next);
    void fresh();
    void updateUncertainCharts();

    tarnel::store::Bazi record_;
    QVariantList uncertainCharts_;
    QString uncertainTitle_;
};
