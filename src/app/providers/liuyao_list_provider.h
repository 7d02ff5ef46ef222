#pragma once
// The six-line record list (liuyaoListProvider): search over the main and changed
// hexagram names, the question and the tags; a running search shows loading.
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
#include "store/model/liuyao_model.h"

class QQmlEngine;
class QJSEngine;

class LiuyaoList : public RecordListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(LiuyaoListProvider)
    QML_SINGLETON

public:
    static LiuyaoList* instance();
    static LiuyaoList* create(QQmlEngine*, QJSEngine*);
    LiuyaoList(DatabaseClientProvider* client, FliterOptions* options, RecordCount* count, QObject* parent = nullptr);

    using RecordListModel::remove;
    /// Stores one record: the marker id inserts (and sets r.id), a stored id replaces.
    /// False when the write failed (the list holds the error).
    bool add(tarnel::store::Liuyao& r);
    /// A record the caller does not keep (import, tests).
    void add(tarnel::store::Liuyao&& r) { add(r); }
    /// Stores all records in one transaction.
    void addList(std::vector<tarnel::store::Liuyao>& records);
    /// Deletes the stored record with this record's id.
    void remove(const tarnel::store::Liuyao& r);
    /// The stored record with this id, read from the database.
    [[nodiscard]] std::optional<tarnel::store::Liuyao> record(qint64 id) const;

    /// The record with this id as a map (see list_utils.h); empty when not stored.
    Q_INVOKABLE QVariantMap recordMap(qint64 id) const;
    /// Stores a record given as a map (the same keys as recordMap).
    Q_INVOKABLE void addRecord(const QVariantMap& record);

protected:
    [[nodiscard]] QList<QByteArray> rowRoles() const override;
    std::vector<std::vector<QVariant>> loadRows(const tarnel::store::Database& db,
                                                const std::vector<std::int64_t>& ids) const override;
    bool loadingWhileSearching() const override { return true; }

private:
    /// Computed texts by moment; bounded so a long session cannot grow it without end.
    mutable std::unordered_map<std::string, std::string> headings_;
};
