#include "qimen_list_provider.h"

#include <QQmlEngine>

#include "database_provider.h"
#include "fliter_options_provider.h"
#include "list_utils.h"
#include "record_count_provider.h"

using tarnel::store::Database;
using tarnel::store::Qimen;
namespace app = tarnel::app;

namespace {
constexpr std::size_t kMaxHeadings = 200'000;
}  // namespace

QimenList* QimenList::instance() {
    static auto* list =
        new QimenList(DatabaseClientProvider::instance(), FliterOptions::instance(), QimenCount::instance());
    return list;
}

QimenList* QimenList::create(QQmlEngine*, QJSEngine*) {
    auto* l = instance();
    QQmlEngine::setObjectOwnership(l, QQmlEngine::CppOwnership);
    return l;
}

QimenList::QimenList(DatabaseClientProvider* client, FliterOptions* options, RecordCount* count, QObject* parent)
    : RecordListModel(tarnel::store::FilterOptionType::qimen, client, options, count, parent) {
    invalidate();
}

bool QimenList::add(const Qimen& r) {
    return change([&r](Database& db) { db.store(r); });
}

void QimenList::addList(const std::vector<Qimen>& records) {
    change([&records](Database& db) { db.store(records); });
}

void QimenList::remove(const Qimen& r) { remove(static_cast<qint64>(r.id())); }

std::optional<Qimen> QimenList::record(qint64 id) const {
    try {
        auto* db = database();
        if (!db) return std::nullopt;
        auto found = db->qimenByIds({id});
        if (found.empty()) return std::nullopt;
        return found.front();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QVariantMap QimenList::recordMap(qint64 id) const {
    const auto r = record(id);
    return r ? app::toMap(*r) : QVariantMap();
}

void QimenList::addRecord(const QVariantMap& record) { add(app::qimenFromMap(record)); }

QList<QByteArray> QimenList::rowRoles() const {
    return {"recordId", "title", "question", "tags", "hasTags", "dateText"};
}

std::vector<std::vector<QVariant>> QimenList::loadRows(const Database& db, const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.qimenByIds(ids);
    rows.reserve(records.size());
    if (headings_.size() > kMaxHeadings) headings_.clear();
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
                        app::qs(app::qimenDateText(r))});
    }
    return rows;
}
