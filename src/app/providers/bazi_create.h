#pragma once
// The birth chart being made or edited: one immutable `Bazi` record, replaced
// by a copy with one field changed at every edit. The input screen, the chart
// panel and the page all read it from here; the Four Pillars list page resets
// it before a new chart and loads a stored record before editing one.
//
// A record without `date` is drawn for the current moment, taken afresh at
// every use, until "开始排盘" (or the picker, or the dice) fixes it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "core/common/civil_time.h"
#include "core/school/school.h"
#include "store/model/bazi_model.h"

class QQmlEngine;
class QJSEngine;

class BaziCreate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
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
    /// The page shows a record opened from the list (it offers "删除" and no
    /// way back to the input screen): set by load(), cleared by reset(). A save
    /// starts a fresh record but keeps the flag, so the page that is closing
    /// does not turn into a new chart on its way out.
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    /// Parts of the birth moment, for the date-time picker's first position.
    Q_PROPERTY(int year READ year NOTIFY recordChanged)
    Q_PROPERTY(int month READ month NOTIFY recordChanged)
    Q_PROPERTY(int day READ day NOTIFY recordChanged)
    Q_PROPERTY(int hour READ hour NOTIFY recordChanged)
    Q_PROPERTY(int minute READ minute NOTIFY recordChanged)

public:
    /// The root's holder (AppRoot), and the one QML reaches.
    static BaziCreate* instance();
    static BaziCreate* create(QQmlEngine*, QJSEngine*);

    /// `now` gives the current clock time; empty means the computer's clock.
    /// No default constructor on purpose: QML would make a second state of its
    /// own instead of calling create().
    explicit BaziCreate(std::function<tarnel::CivilDateTime()> now, QObject* parent = nullptr);

    [[nodiscard]] const tarnel::store::Bazi& value() const { return record_; }
    [[nodiscard]] tarnel::CivilDateTime now() const;
    /// The record's date, or the current moment when it has none.
    [[nodiscard]] tarnel::CivilDateTime birthMoment() const;

    [[nodiscard]] QString name() const;
    [[nodiscard]] int gender() const { return static_cast<int>(record_.gender()); }
    [[nodiscard]] bool hasDate() const { return record_.date().has_value(); }
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] bool isLunar() const { return record_.isLunar(); }
    [[nodiscard]] QString lunarText() const;
    [[nodiscard]] bool isSolar() const { return record_.isSolar(); }
    [[nodiscard]] QString region() const;
    [[nodiscard]] bool hasLongitude() const { return record_.longitude().has_value(); }
    [[nodiscard]] double longitude() const { return record_.longitude().value_or(0.0); }
    [[nodiscard]] QString longitudeText() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QStringList tags() const;
    [[nodiscard]] QString siZhu() const;
    [[nodiscard]] bool stored() const;
    [[nodiscard]] bool opened() const { return opened_; }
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
    Q_INVOKABLE void reset();
    /// Edit a stored record: the state becomes that record, unchanged.
    void load(const tarnel::store::Bazi& record);
    /// The same from QML, given the record's map form (BaziList.recordMap).
    Q_INVOKABLE void loadRecord(const QVariantMap& record);

    /// The copy handed to the record list on saving: the current record (a
    /// stored one keeps its id, so it is replaced, not duplicated) with its
    /// pillars text formed anew from the moment being saved, since the date
    /// may have changed on the panel after "开始排盘".
    [[nodiscard]] tarnel::store::Bazi recordForSave() const;

    /// The school choices the chart on the page is drawn under: a stored
    /// record's own (those it was saved with), a new chart's those of the
    /// settings for new charts, until it is saved with them.
    [[nodiscard]] tarnel::school::School school() const;
    /// Where a new chart's choices come from (the settings' Four Pillars
    /// choices); empty: the house conventions.
    using SchoolSource = std::function<tarnel::school::School()>;
    void setSchoolSource(SchoolSource source);
    /// The settings for new charts changed: a new chart follows them.
    void newChartSchoolChanged();

    /// Where saved and removed records go (BaziList::add, BaziList::remove);
    /// a sink answers whether the write went through.
    using RecordSink = std::function<bool(const tarnel::store::Bazi&)>;
    void setRecordSinks(RecordSink add, RecordSink remove);

    /// "保存": hands the record to the list and on success starts afresh.
    /// False when the write failed: the record stays as it is, so nothing
    /// typed is lost.
    Q_INVOKABLE bool save();
    /// "确定" in the delete dialog: removes the stored record from the list;
    /// false for a record never stored, or when the write failed.
    Q_INVOKABLE bool remove();

signals:
    /// Any field changed (or the record was reset or loaded).
    void recordChanged();
    /// A field the chart is drawn from changed: date, gender, true solar time,
    /// longitude, or the school choices. The panel rebuilds only then, not on every keystroke of the summary.
    void chartInputChanged();
    void openedChanged();
    /// The choices of school() changed (another record, or new settings).
    void schoolChanged();

private:
    void replace(tarnel::store::Bazi next);
    void setOpened(bool opened);
    void fresh();

    std::function<tarnel::CivilDateTime()> now_;
    tarnel::store::Bazi record_;
    RecordSink add_;
    RecordSink remove_;
    SchoolSource schoolSource_;
    bool opened_ = false;
};
