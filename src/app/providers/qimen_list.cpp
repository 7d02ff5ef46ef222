#include "qimen_list.h"

#include <QQmlEngine>

#include "database_client.h"
#include "filter_options.h"
#include "record_count.h"
#include "record_maps.h"
#include "record_texts.h"

using tarnel::store::Database;
using tarnel::store::Qimen;
namespace app = tarnel::app;

QimenList::QimenList(DatabaseClient* client, FilterOptions* options, RecordCount* count, QObject* parent)
    : RecordListOf(tarnel::ChartKind::qimen, client, options, count, parent) {
    invalidate();
}

QList<QByteArray> QimenList::rowRoles() const {
    return {"recordId", "title", "question", "tags", "hasTags", "dateText", "outcome"};
}

std::vector<std::vector<QVariant>> QimenList::loadRows(const Database& db, const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.qimenByIds(ids);
    rows.reserve(records.size());
    if (headings_.size() >= kMaxCachedTexts) headings_.clear();
    for (const auto& r : records) {
        std::string heading;
        if (r.date()) {
            const std::string key = r.date()->toIso();
            auto it = headings_.find(key);
            if (it == headings_.end()) it = headings_.emplace(key, app::qimenHeading(r)).first;
            heading = it->second;
        }
        const QStringList tags = app::tagList(r.tags());
        // A chart imported without a question still needs a line there.
        const QString question = r.question() ? app::qs(r.question()) : QStringLiteral("未填写卦题");
        rows.push_back({QVariant::fromValue<qint64>(r.id()), app::qs(heading), question, tags, !tags.isEmpty(),
                        app::qs(app::qimenDateText(r)), app::qs(app::outcomeMark(r.outcome()))});
    }
    return rows;
}
