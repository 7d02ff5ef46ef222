#include "bazi_list_provider.h"

#include <QQmlEngine>

#include "database_provider.h"
#include "fliter_options_provider.h"
#include "list_utils.h"
#include "record_count_provider.h"

using tarnel::store::Bazi;
using tarnel::store::Database;
namespace app = tarnel::app;

namespace {
constexpr std::size_t kMaxHeadings = 200'000;
}  // namespace

BaziList* BaziList::instance() {
    static auto* list =
        new BaziList(DatabaseClientProvider::instance(), FliterOptions::instance(), BaziCount::instance());
    return list;
}

BaziList* BaziList::create(QQmlEngine*, QJSEngine*) {
    auto* l = instance();
    QQmlEngine::setObjectOwnership(l, QQmlEngine::CppOwnership);
    return l;
}

BaziList::BaziList(DatabaseClientProvider* client, FliterOptions* options, RecordCount* count, QObject* parent)
    : RecordListModel(tarnel::store::FilterOptionType::bazi, client, options, count, parent) {
    invalidate();
}

bool BaziList::add(const Bazi& r) {
    return change([&r](Database& db) { db.store(r); });
}

void BaziList::addList(const std::vector<Bazi>& records) {
    change([&records](Database& db) { db.store(records); });
}

void BaziList::remove(const Bazi& r) { remove(static_cast<qint64>(r.id())); }

std::optional<Bazi> BaziList::record(qint64 id) const {
    try {
        auto* db = database();
        if (!db) return std::nullopt;
        auto found = db->baziByIds({id});
        if (found.empty()) return std::nullopt;
        return found.front();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QVariantMap BaziList::recordMap(qint64 id) const {
    const auto r = record(id);
    return r ? app::toMap(*r) : QVariantMap();
}

void BaziList::addRecord(const QVariantMap& record) { add(app::baziFromMap(record)); }

QList<QByteArray> BaziList::rowRoles() const { return {"recordId", "name", "siZhu", "tags", "hasTags", "dateText"}; }

std::vector<std::vector<QVariant>> BaziList::loadRows(const Database& db, const std::vector<std::int64_t>& ids) const {
    std::vector<std::vector<QVariant>> rows;
    auto records = db.baziByIds(ids);
    rows.reserve(records.size());
    if (headings_.size() > kMaxHeadings) headings_.clear();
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
                        !tags.isEmpty(), app::qs(dateText)});
    }
    return rows;
}
