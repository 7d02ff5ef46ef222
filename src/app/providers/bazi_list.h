#pragma once
// The Four Pillars record list: search over the pillars
// text, the tags and the name.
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
#include "store/model/bazi_model.h"

class QQmlEngine;
class QJSEngine;

class BaziList : public RecordListOf<tarnel::store::Bazi> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static BaziList* instance();
    static BaziList* create(QQmlEngine*, QJSEngine*);
    BaziList(DatabaseClient* client, FilterOptions* options, RecordCount* count, QObject* parent = nullptr);

protected:
    [[nodiscard]] QList<QByteArray> rowRoles() const override;
    std::vector<std::vector<QVariant>> loadRows(const tarnel::store::Database& db,
                                                const std::vector<std::int64_t>& ids) const override;

private:
    /// Computed texts by moment; bounded so a long session cannot grow it without end.
    mutable std::unordered_map<std::string, std::string> headings_;
};
