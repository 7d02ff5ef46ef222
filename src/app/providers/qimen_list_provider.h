#pragma once
// The Qimen record list (qimenListProvider): search over the question and the tags.
//
// Rows carry the texts of the list item, formed here once per window; the
// pillar headings come from the calendar engine and are cached by moment.
// The chart page reaches a record by its id: `record(id)` in C++ or
// `recordMap(id)` from QML; saving goes through `add`.

#include <QVariantMap>
#include <optional>
#include <string>
#include <unordered_map>

#include "record_list_model.h"
#include "store/model/qimen_model.h"

class QQmlEngine;
class QJSEngine;

class QimenList : public RecordListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(QimenListProvider)
    QML_SINGLETON

public:
    static QimenList* instance();
    static QimenList* create(QQmlEngine*, QJSEngine*);
    QimenList(DatabaseClientProvider* client, FliterOptions* options, RecordCount* count, QObject* parent = nullptr);

    using RecordListModel::remove;
    /// Stores one record: the marker id inserts, a stored id replaces.
    /// False when the write failed (the list holds the error).
    bool add(const tarnel::store::Qimen& r);
    /// Stores all records in one transaction.
    void addList(const std::vector<tarnel::store::Qimen>& records);
    /// Deletes the stored record with this record's id.
    void remove(const tarnel::store::Qimen& r);
    /// The stored record with this id, read from the database.
    [[nodiscard]] std::optional<tarnel::store::Qimen> record(qint64 id) const;

    /// The record with this id as a map (see list_utils.h); empty when not stored.
    Q_INVOKABLE QVariantMap recordMap(qint64 id) const;
    /// Stores a record given as a map (the same keys as recordMap).
    Q_INVOKABLE void addRecord(const QVariantMap& record);

protected:
    [[nodiscard]] QList<QByteArray> rowRoles() const override;
    std::vector<std::vector<QVariant>> loadRows(const tarnel::store::Database& db,
                                                const std::vector<std::int64_t>& ids) const override;

private:
    /// Computed texts by moment; bounded so a long session cannot grow it without end.
    mutable std::unordered_map<std::string, std::string> headings_;
};
