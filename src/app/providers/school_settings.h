#pragma once
// The school choices for new charts (排盘流派): one choice per key, kept in the
// preferences file under "school" as the compact JSON object of the keys that
// differ from the house conventions, so a fresh install and a file without the
// entry chart exactly as before. A chart takes the choices of its own kind when
// it is saved (schoolFor) and keeps them; changing them here never touches a
// stored chart.
//
// QML sees the keys as a list of maps, one per key in the core's order:
//   key, title, changes    the key, its Chinese name and the line saying what it changes
//   labels                 the choices' names, the default's marked "（默认）"
//   choices                [{ value, name, isDefault }], the default first
//   current, currentIndex  the value in effect and its place in `choices`
//   isDefault              whether the current choice is the default
// A page lays the keys out from `sections` (fixed for the run, so a change of
// choice never rebuilds the controls and the keyboard focus stays put) and
// shows each key's choice from `currentIndexes`.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <filesystem>

#include "core/school/school.h"

class QQmlEngine;
class QJSEngine;

class SchoolSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList keys READ keys NOTIFY choicesChanged)
    /// The keys grouped by chart kind: [{ title: "八字", keys: [{ key, title, changes, labels, choices }] }].
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
    /// key → place of the current choice in the key's `choices` (0 is the default).
    Q_PROPERTY(QVariantMap currentIndexes READ currentIndexes NOTIFY choicesChanged)
    /// Whether every key is at its default.
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY choicesChanged)
    /// One line on the whole: "全部为默认流派" or "已自定义 N 项：…".
    Q_PROPERTY(QString summary READ summary NOTIFY choicesChanged)
    /// The boundary chip of the chart pages: how near a term, 元 or 局 change
    /// (minutes) and a 时辰 or day change (shortMinutes) must lie; kept in the
    /// preferences file under "boundaryLimits", 30 and 10 when absent.
    Q_PROPERTY(int boundaryMinutes READ boundaryMinutes NOTIFY boundaryLimitsChanged)
    Q_PROPERTY(int shortBoundaryMinutes READ shortBoundaryMinutes NOTIFY boundaryLimitsChanged)
    /// The widest limit either may take.
    Q_PROPERTY(int maxBoundaryMinutes READ maxBoundaryMinutes CONSTANT)

public:
    static SchoolSettings* instance();
    static SchoolSettings* create(QQmlEngine*, QJSEngine*);
    /// Reads the choices from the preferences file (a missing file, entry, key
    /// or an unknown value leaves that key at its default).
    explicit SchoolSettings(std::filesystem::path preferencesFile, QObject* parent = nullptr);

    /// The choices for new charts.
    [[nodiscard]] const tarnel::school::School& school() const { return school_; }
    /// The choices a new chart of one kind is made and stored under.
    [[nodiscard]] tarnel::school::School schoolFor(tarnel::school::ChartKind kind) const {
        return tarnel::school::schoolFor(school_, kind);
    }

    [[nodiscard]] QVariantList keys() const;
    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] QVariantMap currentIndexes() const;
    [[nodiscard]] bool isDefault() const { return school_.isDefault(); }
    [[nodiscard]] QString summary() const;

    /// Sets one key and saves at once. False (and a message) for an unknown key
    /// or value, or when the preferences file cannot be written; the choice in
    /// effect then stays what is saved.
    Q_INVOKABLE bool setChoice(const QString& key, const QString& value);
    /// The same by the choice's place in the key's `choices` (0 is the default).
    Q_INVOKABLE bool setChoiceIndex(const QString& key, int index);
    /// Every key back to its default, saved at once.
    Q_INVOKABLE bool resetAll();

    [[nodiscard]] int boundaryMinutes() const { return boundaryMinutes_; }
    [[nodiscard]] int shortBoundaryMinutes() const { return shortBoundaryMinutes_; }
    [[nodiscard]] static int maxBoundaryMinutes() { return 120; }
    /// Both limits, saved at once. False (and a message) for a limit outside
    /// 1..maxBoundaryMinutes or a file that cannot be
    /// written; the limits in effect then stay what is saved.
    Q_INVOKABLE bool setBoundaryLimits(int minutes, int shortMinutes);
    /// Reads the preferences file again.
    Q_INVOKABLE void reload();

signals:
    void choicesChanged();
    void boundaryLimitsChanged();
    /// A Chinese message for the user (a refused choice, a file that cannot be written).
    void messageRequested(const QString& text);

private:
    bool save(const tarnel::school::School& next);
    void readLimits();

    std::filesystem::path file_;
    tarnel::school::School school_;
    int boundaryMinutes_ = 30;
    int shortBoundaryMinutes_ = 10;
};
