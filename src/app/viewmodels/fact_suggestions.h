#pragma once
// What the drawer's "按盘面" field suggests as the user types: the chart
// facts the records of the draft's kind hold whose text contains what was
// typed ("甲" → "日主=甲", "年柱=甲子" …), those that begin with it first,
// then the commonest, each with how many records hold it, leaving out the
// facts already chosen. The facts are read from the store once per opening
// of the drawer (reload), not per keystroke.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "store/database.h"

#include "filter_draft.h"

class FactSuggestions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The draft being edited: it gives the kind, its list the database, and
    /// its chosen facts are not suggested again.
    Q_PROPERTY(FilterDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    /// What is typed in the field.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    /// Up to kShown entries, each {fact: "日主=甲", label: "日主=甲（12条）"}.
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)

public:
    static constexpr int kShown = 6;

    explicit FactSuggestions(QObject* parent = nullptr);

    [[nodiscard]] FilterDraft* draft() const { return draft_; }
    void setDraft(FilterDraft* draft);
    [[nodiscard]] QString text() const { return text_; }
    void setText(const QString& text);
    [[nodiscard]] QVariantList suggestions() const { return suggestions_; }

    /// Reads the kind's facts from the store again (the drawer opens).
    Q_INVOKABLE void reload();

signals:
    void draftChanged();
    void textChanged();
    void suggestionsChanged();

private:
    void update();
    [[nodiscard]] tarnel::store::Database* database() const;

    QPointer<FilterDraft> draft_;
    QString text_;
    QVariantList suggestions_;
    std::optional<std::vector<tarnel::store::Database::FactCount>> known_;
    int knownKind_ = -1;
};
