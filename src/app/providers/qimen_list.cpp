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
    return {"recordId", "title", "question", "tags", "hasTags", "dateText", "outcome", "dunJu"};
}

std::vector<std::vector<QVariant>> QimenList::loadRows(const Database& db, const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.qimenByIds(ids);
    rows.reserve(records.size());
    if (boards_.size() >= kMaxCachedTexts) boards_.clear();
    for (const auto& r : records) {
        app::QimenCardTexts board;
        if (r.date()) {
            // The board depends on the moment, the zone, the solar setting
            // and the school choices: all of them make the key.
            const std::string key = r.date()->toIso() + '|' + r.zone().value_or("") + '|' +
                                    (r.isSolar() && r.longitude() ? QString::number(*r.longitude(), 'g', 17).toStdString() : "") + '|' +
                                    r.school();
            auto it = boards_.find(key);
            if (it == boards_.end()) it = boards_.emplace(key, app::qimenCardTexts(r)).first;
            board = it->second;
        }
        const QStringList tags = app::tagList(r.tags());
        // A chart imported without a question still needs a line there.
        const QString question = r.question() ? app::qs(r.question()) : QStringLiteral("未填写卦题");
        rows.push_back({QVariant::fromValue<qint64>(r.id()), app::qs(board.pillars), question, tags, !tags.isEmpty(),
                        app::qs(app::qimenDateText(r)), app::qs(app::outcomeMark(r.outcome())),
                        app::qs(board.dunJu)});
    }
    return rows;
}
