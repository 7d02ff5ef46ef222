#pragma once
// The side-by-side comparison ("对比") of the chart on a page: the chart under
// its own choices of school on the left, the same chart under the other choice
// of one key (or of every key of its kind) on the right, with the cells whose
// texts differ marked. The chart is read from the page's chart session (any
// kind: each answers its grid under given choices) and recomputed when its
// inputs or its choices change.
//
// Every text the screen shows is made here; QML lays the sections out.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/school/school.h"
#include "core/school/school_comparison.h"
#include "viewmodels/chart_session.h"

class SchoolComparison : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// "bazi", "qimen" or "liuyao".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    /// The page's chart session the chart comes from; a session of another
    /// kind than `kind` is not read.
    Q_PROPERTY(ChartSession* source READ source WRITE setSource NOTIFY sourceChanged)
    /// The titles of the kind's keys, then "全部" (every key of the kind at once).
    Q_PROPERTY(QStringList keyNames READ keyNames NOTIFY kindChanged)
    /// Only an active comparison computes (the screen sets it while it is shown);
    /// an inactive one holds no sections.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    /// The other side is the chart across the boundary its page's chip names
    /// (the same choices, the moment just past it) instead of another choice.
    Q_PROPERTY(bool across READ across WRITE setAcross NOTIFY acrossChanged)
    /// Which entry of keyNames is flipped; kept within the list.
    Q_PROPERTY(int keyIndex READ keyIndex WRITE setKeyIndex NOTIFY keyIndexChanged)
    /// What the chosen key changes (its line from the settings); for "全部" a summary.
    Q_PROPERTY(QString keyChanges READ keyChanges NOTIFY comparisonChanged)
    /// "本盘：默认流派" or "本盘：" and the chart's own differing choices.
    Q_PROPERTY(QString leftTitle READ leftTitle NOTIFY comparisonChanged)
    /// "对比：" and the choice (or choices) the right side is drawn under.
    Q_PROPERTY(QString rightTitle READ rightTitle NOTIFY comparisonChanged)
    /// [{title, columns, cellCount, hasLabels, rows: [{label, left: [..], right: [..], changed: [..]}]}]:
    /// cellCount is the widest row's cell count, hasLabels whether some row has a label.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY comparisonChanged)
    Q_PROPERTY(int changedCount READ changedCount NOTIFY comparisonChanged)
    /// "共N处不同", or "此盘在该选择下没有变化"; "" while there is no chart.
    Q_PROPERTY(QString summary READ summary NOTIFY comparisonChanged)
    /// Shown in a changed cell whose text on one side is empty ("（无）"), so the
    /// filled cell says that the text disappears rather than looking blank.
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    /// Why there is no chart (a moment outside the calendar's years); "" normally.
    Q_PROPERTY(QString errorText READ errorText NOTIFY comparisonChanged)

public:
    explicit SchoolComparison(QObject* parent = nullptr);

    [[nodiscard]] QString kind() const { return kind_; }
    void setKind(const QString& kind);
    [[nodiscard]] ChartSession* source() const { return source_; }
    void setSource(ChartSession* source);
    [[nodiscard]] bool active() const { return active_; }
    void setActive(bool active);
    [[nodiscard]] QStringList keyNames() const;
    [[nodiscard]] bool across() const { return across_; }
    void setAcross(bool across);
    [[nodiscard]] int keyIndex() const { return keyIndex_; }
    void setKeyIndex(int index);
    [[nodiscard]] QString keyChanges() const { return keyChanges_; }
    [[nodiscard]] QString leftTitle() const { return leftTitle_; }
    [[nodiscard]] QString rightTitle() const { return rightTitle_; }
    [[nodiscard]] QVariantList sections() const { return sections_; }
    [[nodiscard]] int changedCount() const { return changedCount_; }
    [[nodiscard]] QString summary() const { return summary_; }
    [[nodiscard]] QString errorText() const { return errorText_; }
    [[nodiscard]] static QString emptyText() { return QStringLiteral("（无）"); }

    /// The comparison as computed, for tests and callers in C++.
    [[nodiscard]] const tarnel::school::GridComparison& comparison() const { return comparison_; }

signals:
    void kindChanged();
    void sourceChanged();
    void activeChanged();
    void keyIndexChanged();
    void acrossChanged();
    void comparisonChanged();

private:
    void connectSource();
    void rebuild();
    void rebuildAcross(const ChartSession& session, const tarnel::school::School& own);
    /// The sections and summary of comparison_; `sameText` when nothing differs.
    void finish(const QString& sameText);
    /// The session read: source_ when it is of the kind.
    [[nodiscard]] ChartSession* chartSource() const;

    QString kind_;
    std::optional<tarnel::ChartKind> chartKind_;
    QPointer<ChartSession> source_;
    QPointer<ChartSession> connected_;
    bool active_ = true;
    bool across_ = false;
    int keyIndex_ = 0;

    tarnel::school::GridComparison comparison_;
    QString keyChanges_, leftTitle_, rightTitle_, summary_, errorText_;
    QVariantList sections_;
    int changedCount_ = 0;
};
