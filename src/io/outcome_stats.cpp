/*
 * Tallies the verdicts of one kind's records in a single pass over the database: as a whole, under
 * each school key's values and under each tag. outcomeStats feeds every row to OutcomeCounts::add,
 * then keeps just the keys on which the records differ. Rates and their text are not stored but
 * worked out from the counts when asked for.
 */
#include "io/outcome_stats.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "core/school/school.h"

namespace tarnel::io {

std::optional<double> OutcomeCounts::hitRate() const {
    if (settled == 0) return std::nullopt;
    return static_cast<double>(hit) / static_cast<double>(settled);
}

std::string OutcomeCounts::rateText() const {
    if (settled == 0) return "应验率 —（0 条已验）";
    // The dereference relies on the zero check above, since hitRate is empty exactly then. lround
    // takes halves away from zero: 1 of 8 is 12.5 and shows as 13%.
    const auto percent = static_cast<long long>(std::lround(*hitRate() * 100.0));
    return "应验率 " + std::to_string(hit) + "/" + std::to_string(settled) + "（" + std::to_string(percent) + "%）";
}

std::string OutcomeCounts::line() const {
    return std::to_string(records) + " 条记录，已验 " + std::to_string(settled) + "：应验 " + std::to_string(hit) +
           "，部分应验 " + std::to_string(partial) + "，不验 " + std::to_string(miss) + "；" + rateText();
}

// The record is counted before its verdict is looked at. An unrecognised verdict leaves early, so
// settled stays equal to hit + partial + miss.
void OutcomeCounts::add(const std::string& verdict) {
    ++records;
    if (verdict == store::kVerdictHit)
        ++hit;
    else if (verdict == store::kVerdictPartial)
        ++partial;
    else if (verdict == store::kVerdictMiss)
        ++miss;
    else
        return;
    ++settled;
}

namespace {

school::ChartKind chartKind(ChartKind kind) {
    switch (kind) {
    case ChartKind::liuyao: return school::ChartKind::liuyao;
    case ChartKind::bazi: return school::ChartKind::bazi;
    case ChartKind::qimen: return school::ChartKind::qimen;
    }
    return school::ChartKind::liuyao;
}

/// The value of `key` in a stored choices object; the default when the record
/// does not name it (a record keeps only the keys that differ from the house).
std::string choiceIn(const nlohmann::json& choices, const school::SchoolKey& key) {
    // School text that failed to parse is not an object either, so such a record counts under the
    // default.
    if (choices.is_object()) {
        const auto it = choices.find(std::string(key.key));
        if (it != choices.end() && it->is_string()) return it->get<std::string>();
    }
    // The first listed choice serves as the default, so a key's list must not be empty and its
    // order matters.
    return std::string(key.choices.front().value);
}

}  // namespace

KindOutcomeStats outcomeStats(const store::Database& db, ChartKind kind) {
    KindOutcomeStats stats{kind, {}, {}, {}};
    const auto keys = school::keysOf(chartKind(kind));
    // Per key, per value: the counts; values in the key's own order.
    std::vector<std::map<std::string, OutcomeCounts>> byChoice(keys.size());
    std::map<std::string, std::size_t> tagIndex;
    db.forEachOutcome(kind, [&](const store::Database::OutcomeRow& row) {
        stats.all.add(row.verdict);
        // The false turns off exceptions: malformed text gives a discarded value instead of ending
        // the pass.
        const auto choices = nlohmann::json::parse(row.school, nullptr, false);
        for (std::size_t k = 0; k < keys.size(); ++k) byChoice[k][choiceIn(choices, *keys[k])].add(row.verdict);
        for (const auto& tag : row.tags) {
            // A new tag is given the index its push_back is about to fill: with two tags known,
            // the third gets 2. A known tag keeps its first index.
            const auto [it, fresh] = tagIndex.emplace(tag, stats.tags.size());
            if (fresh) stats.tags.push_back({tag, {}});
            stats.tags[it->second].counts.add(row.verdict);
        }
    });
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (byChoice[k].size() < 2) continue;
        SchoolKeyCounts key{std::string(keys[k]->key), std::string(keys[k]->title), {}};
        // Walking the key's own list rather than the map keeps the declared order and shows a
        // choice without records with zero counts.
        for (const auto& choice : keys[k]->choices) {
            const std::string value(choice.value);
            const auto it = byChoice[k].find(value);
            key.choices.push_back(
                {value, std::string(choice.name), it == byChoice[k].end() ? OutcomeCounts{} : it->second});
        }
        stats.schools.push_back(std::move(key));
    }
    return stats;
}

std::string kindTitle(ChartKind kind) {
    switch (kind) {
    case ChartKind::liuyao: return "六爻";
    case ChartKind::bazi: return "八字";
    case ChartKind::qimen: return "奇门";
    }
    return "";
}

}  // namespace tarnel::io
