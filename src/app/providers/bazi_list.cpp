#include "bazi_list.h"

#include <QQmlEngine>

#include "database_client.h"
#include "filter_options.h"
#include "record_count.h"
#include "record_maps.h"
#include "record_texts.h"

using tarnel::store::Bazi;
using tarnel::store::Database;
namespace app = tarnel::app;

BaziList::BaziList(DatabaseClient* client, FilterOptions* options, RecordCount* count, QObject* parent)
    : RecordListOf(tarnel::ChartKind::bazi, client, options, count, parent) {
    invalidate();
}

QList<QByteArray> BaziList::rowRoles() const {
    return {"recordId", "name", "siZhu", "tags", "hasTags", "dateText", "outcome"};
}

std::vector<std::vector<QVariant>> BaziList::loadRows(const Database& db, const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.baziByIds(ids);
    rows.reserve(records.size());
    if (headings_.size() >= kMaxCachedTexts) headings_.clear();
    for (const auto& r : records) {
        std::string dateText;
        if (r.isLunar() && r.date()) {
            // The lunar form needs the calendar engine: cached by moment.
            const std::string key = r.date()->toIso();
            auto it = headings_.find(key);
            if (it == headings_.end()) it = headings_.emplace(key, app::baziDateText(r)).first;
            dateText = it->second;
        } else {
            dateText = app::baziDateText(r);
        }
        const QStringList tags = app::tagList(r.tags());
        rows.push_back({QVariant::fromValue<qint64>(r.id()), app::qs(r.name()), app::qs(r.siZhu()), tags,
                        !tags.isEmpty(), app::qs(dateText), app::qs(app::outcomeMark(r.outcome()))});
    }
    return rows;
}
