#include "liuyao_list.h"

#include <QQmlEngine>

#include "database_client.h"
#include "filter_options.h"
#include "record_count.h"
#include "record_maps.h"
#include "record_texts.h"

using tarnel::store::Database;
using tarnel::store::Liuyao;
namespace app = tarnel::app;

LiuyaoList::LiuyaoList(DatabaseClient* client, FilterOptions* options, RecordCount* count, QObject* parent)
    : RecordListOf(tarnel::ChartKind::liuyao, client, options, count, parent) {
    invalidate();
}

QList<QByteArray> LiuyaoList::rowRoles() const {
    return {"recordId", "title", "question", "tags", "hasTags", "dateText", "outcome"};
}

std::vector<std::vector<QVariant>> LiuyaoList::loadRows(const Database& db,
                                                        const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.liuyaoByIds(ids);
    rows.reserve(records.size());
    if (headings_.size() >= kMaxCachedTexts) headings_.clear();
    for (const auto& r : records) {
        std::string heading;
        if (r.date() || r.ganZhiDate()) {
            const std::string key = r.date() ? r.date()->toIso() : "g" + *r.ganZhiDate();
            auto it = headings_.find(key);
            if (it == headings_.end()) it = headings_.emplace(key, app::liuyaoHeading(r)).first;
            heading = it->second;
        } else {
            heading = app::liuyaoHeading(r);  // the present moment: never cached
        }
        const QStringList tags = app::tagList(r.tags());
        rows.push_back({QVariant::fromValue<qint64>(r.id()), app::qs(app::liuyaoTitle(r, heading)),
                        app::qs(r.question()), tags, !tags.isEmpty(), app::qs(app::liuyaoDateText(r, heading)),
                        app::qs(app::outcomeMark(r.outcome()))});
    }
    return rows;
}
