#include "liuyao_list_provider.h"

#include <QQmlEngine>

#include "database_provider.h"
#include "fliter_options_provider.h"
#include "list_utils.h"
#include "record_count_provider.h"

using tarnel::store::Database;
using tarnel::store::Liuyao;
namespace app = tarnel::app;

namespace {
// Headings cached by moment: enough for any archive a user scrolls through in
// one session; cleared as a whole beyond it.
constexpr std::size_t kMaxHeadings = 200'000;
}  // namespace

LiuyaoList* LiuyaoList::instance() {
    static auto* list = new LiuyaoList(DatabaseClientProvider::instance(), FliterOptions::instance(),
                                       LiuyaoCount::instance());
    return list;
}

LiuyaoList* LiuyaoList::create(QQmlEngine*, QJSEngine*) {
    auto* l = instance();
    QQmlEngine::setObjectOwnership(l, QQmlEngine::CppOwnership);
    return l;
}

LiuyaoList::LiuyaoList(DatabaseClientProvider* client, FliterOptions* options, RecordCount* count, QObject* parent)
    : RecordListModel(tarnel::store::FilterOptionType::liuyao, client, options, count, parent) {
    invalidate();
}

bool LiuyaoList::add(Liuyao& r) {
    return change([&r](Database& db) { db.store(r); });
}

void LiuyaoList::addList(std::vector<Liuyao>& records) {
    change([&records](Database& db) { db.store(records); });
}

void LiuyaoList::remove(const Liuyao& r) { remove(static_cast<qint64>(r.id)); }

std::optional<Liuyao> LiuyaoList::record(qint64 id) const {
    try {
        auto* db = database();
        if (!db) return std::nullopt;
        auto found = db->liuyaoByIds({id});
        if (found.empty()) return std::nullopt;
        return std::move(found.front());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QVariantMap LiuyaoList::recordMap(qint64 id) const {
    const auto r = record(id);
    return r ? app::toMap(*r) : QVariantMap();
}

void LiuyaoList::addRecord(const QVariantMap& record) {
    Liuyao r = app::liuyaoFromMap(record);
    add(r);
}

QList<QByteArray> LiuyaoList::rowRoles() const {
    return {"recordId", "title", "question", "tags", "hasTags", "dateText"};
}

std::vector<std::vector<QVariant>> LiuyaoList::loadRows(const Database& db, const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.liuyaoByIds(ids);
    rows.reserve(records.size());
    if (headings_.size() > kMaxHeadings) headings_.clear();
    for (const auto& r : records) {
        std::string heading;
        if (r.date || r.ganZhiDate) {
            const std::string key = r.date ? r.date->toIso() : "g" + *r.ganZhiDate;
            auto it = headings_.find(key);
            if (it == headings_.end()) it = headings_.emplace(key, app::liuyaoHeading(r)).first;
            heading = it->second;
        } else {
            heading = app::liuyaoHeading(r);  // the present moment: never cached
        }
        const QStringList tags = app::tagList(r.tags);
        rows.push_back({QVariant::fromValue<qint64>(r.id), app::qs(app::liuyaoTitle(r, heading)), app::qs(r.question),
                        tags, !tags.isEmpty(), app::qs(app::liuyaoDateText(r, heading))});
    }
    return rows;
}
