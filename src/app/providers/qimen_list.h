#pragma once
// The Qimen record list: search over the question and the tags.
//
// Rows carry the texts of the list item, formed here once per window; the
// pillar heading and the escape and ju ("阳遁3局") are the record's board as
// its chart page draws it, cached by what the board depends on.
// The chart page reaches a record by its id: `record(id)` in C++ or
// `recordMap(id)` from QML; saving goes through `add`.

#include <QVariantMap>
#include <optional>
#include <string>
#include <unordered_map>

#include "record_list_model.h"
#include "store/model/qimen_model.h"
#include "support/record_texts.h"

class QQmlEngine;
class QJSEngine;

class QimenList : public RecordListOf<tarnel::store::Qimen> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QimenList* instance();
    static QimenList* create(QQmlEngine*, QJSEngine*);
    QimenList(DatabaseClient* client, FilterOptions* options, RecordCount* count, QObject* parent = nullptr);

protected:
    [[nodiscard]] QList<QByteArray> rowRoles() const override;
    std::vector<std::vector<QVariant>> loadRows(const tarnel::store::Database& db,
                                                const std::vector<std::int64_t>& ids) const override;

private:
    /// Computed board texts by moment, zone, solar setting and school;
    /// bounded so a long session cannot grow it without end.
    mutable std::unordered_map<std::string, tarnel::app::QimenCardTexts> boards_;
};
