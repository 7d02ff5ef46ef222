#pragma once
// The filter drawer's working copy of one list's filter options. The drawer
// loads it when it opens; "重置" puts the defaults back into the copy only;
// "确定" replaces the list's options with it (the list runs its base query
// again, which also ends a search). Closing the drawer any other way simply
// drops the copy: the next opening loads the options again.
//
// The defaults are the store's (FilterOptionModel::Fields): no ranges, both
// orders newest first, the creation order leading.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "store/model/filter_option_model.h"

class FilterOptions;
class RecordListModel;

class FilterDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The list whose options the draft edits (LiuyaoList, BaziList, QimenList):
    /// it gives the kind and the options object.
    Q_PROPERTY(RecordListModel* list READ list WRITE setList NOTIFY targetChanged)
    /// The kind edited, as tarnel::ChartKind counts (0 six lines, 1 Four
    /// Pillars, 2 Qimen); follows `list`, or set alone to edit the program's
    /// own options of that kind.
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY targetChanged)

    /// The two ranges as "yyyy-MM-dd" ("" without a range), for the pickers.
    Q_PROPERTY(QString dateFrom READ dateFrom NOTIFY changed)
    Q_PROPERTY(QString dateTo READ dateTo NOTIFY changed)
    Q_PROPERTY(QString createdFrom READ createdFrom NOTIFY changed)
    Q_PROPERTY(QString createdTo READ createdTo NOTIFY changed)
    /// The range buttons' texts: "选择日期范围" or "yyyy-MM-dd - yyyy-MM-dd".
    Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY changed)
    Q_PROPERTY(QString createdRangeText READ createdRangeText NOTIFY changed)
    Q_PROPERTY(bool sortByDateDesc READ sortByDateDesc NOTIFY changed)
    Q_PROPERTY(bool sortByCreatedAtDesc READ sortByCreatedAtDesc NOTIFY changed)
    /// Which order leads: the one the user set last.
    Q_PROPERTY(bool sortByDateFirst READ sortByDateFirst NOTIFY changed)
    /// "按盘面": the chart facts the list is narrowed to (all must hold), as chips.
    Q_PROPERTY(QStringList facts READ facts NOTIFY changed)
    /// "应验结果": "全部" then the four verdicts; the list keeps records of the chosen one.
    Q_PROPERTY(QStringList verdictChoices READ verdictChoices CONSTANT)
    /// The choice's place in `verdictChoices` (0 "全部").
    Q_PROPERTY(int verdictIndex READ verdictIndex NOTIFY changed)
    /// "按应验日期": the settled day leads the order, newest first.
    Q_PROPERTY(bool sortBySettled READ sortBySettled NOTIFY changed)

public:
    explicit FilterDraft(QObject* parent = nullptr);

    [[nodiscard]] RecordListModel* list() const { return list_; }
    void setList(RecordListModel* list);
    [[nodiscard]] int kind() const { return static_cast<int>(draft_.type); }
    void setKind(int kind);
    /// Where load() reads and confirm() writes: the list's options, or the program's.
    [[nodiscard]] FilterOptions* options() const;

    [[nodiscard]] QString dateFrom() const;
    [[nodiscard]] QString dateTo() const;
    [[nodiscard]] QString createdFrom() const;
    [[nodiscard]] QString createdTo() const;
    [[nodiscard]] QString dateRangeText() const;
    [[nodiscard]] QString createdRangeText() const;
    [[nodiscard]] bool sortByDateDesc() const { return draft_.sortByDateDesc; }
    [[nodiscard]] bool sortByCreatedAtDesc() const { return draft_.sortByCreatedAtDesc; }
    [[nodiscard]] bool sortByDateFirst() const { return draft_.sortByDateFirst; }
    [[nodiscard]] QStringList facts() const;
    [[nodiscard]] static QStringList verdictChoices();
    [[nodiscard]] int verdictIndex() const;
    [[nodiscard]] bool sortBySettled() const { return draft_.sortBySettled; }
    /// The most facts one list combines: more would hardly narrow it further.
    static constexpr std::size_t kMaxFacts = 8;
    [[nodiscard]] const tarnel::store::FilterOptionModel::Fields& value() const { return draft_; }

    /// The drawer opens: the copy becomes the kind's current options.
    Q_INVOKABLE void load();
    /// "重置": the defaults, in the copy only.
    Q_INVOKABLE void reset();
    /// "确定": the kind's options become the copy (announced also when equal,
    /// so the list reloads).
    Q_INVOKABLE void confirm();

    /// A picker's answer ("yyyy-MM-dd" each): ends given in either order are
    /// put in order; an empty or malformed end clears the range.
    Q_INVOKABLE void setDateRange(const QString& from, const QString& to);
    Q_INVOKABLE void setCreatedRange(const QString& from, const QString& to);
    /// "按日期" set to newest (true) or oldest first; setting it hands that order the lead.
    Q_INVOKABLE void chooseDateOrder(bool descending);
    /// "按创建日期" likewise.
    Q_INVOKABLE void chooseCreatedOrder(bool descending);
    /// Adds a chart fact as typed ("日主 ＝ 甲" reads as "日主=甲"). Returns ""
    /// when added, else why not in Chinese (an empty text, a fact already
    /// chosen, too many facts); the draft is then unchanged.
    Q_INVOKABLE QString addFact(const QString& typed);
    Q_INVOKABLE void removeFact(const QString& fact);
    /// A choice of `verdictChoices`; an index outside them changes nothing.
    Q_INVOKABLE void chooseVerdictAt(int index);
    /// "按应验日期" on or off.
    Q_INVOKABLE void chooseSettledOrder(bool on);

signals:
    void targetChanged();
    void changed();

private:
    void replace(const tarnel::store::FilterOptionModel::Fields& next);

    QPointer<RecordListModel> list_;
    tarnel::store::FilterOptionModel::Fields draft_;
};
