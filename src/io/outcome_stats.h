#pragma once
// What an archive teaches: of the readings of one kind, how many were settled
// and how they came out, as a whole, under each school choice of that kind and
// under each tag. A rate is never given without the count it rests on: three
// settled readings say far less than three hundred.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

namespace tarnel::io {

/// The counts of one group of records.
struct OutcomeCounts {
    std::int64_t records = 0;
    std::int64_t settled = 0;  ///< every verdict but "未验"
    std::int64_t hit = 0;  ///< "应验"
    std::int64_t partial = 0;  ///< "部分应验"
    std::int64_t miss = 0;  ///< "不验"
    /// 应验 of the settled ones; nothing while none is settled. A partial
    /// outcome is not counted as a hit: it stands on its own line.
    [[nodiscard]] std::optional<double> hitRate() const;
    /// "应验率 2/4（50%）", or "应验率 —（0 条已验）" while none is settled.
    [[nodiscard]] std::string rateText() const;
    /// "3 条记录，已验 2：应验 1，部分应验 0，不验 1；应验率 1/2（50%）": the
    /// whole line the command line and the personal page's "统计" show.
    [[nodiscard]] std::string line() const;
    void add(const std::string& verdict);
    bool operator==(const OutcomeCounts&) const = default;
};

/// One choice of a school key, with the records made under it.
struct ChoiceCounts {
    std::string value;  ///< "derived"
    std::string name;  ///< "按五行生克推算"
    OutcomeCounts counts;
};

/// A school key of the kind on which the records differ: both of its choices,
/// side by side.
struct SchoolKeyCounts {
    std::string key;  ///< "bazi.shishen"
    std::string title;  ///< "八字十神"
    std::vector<ChoiceCounts> choices;
};

struct TagCounts {
    std::string tag;
    OutcomeCounts counts;
};

struct KindOutcomeStats {
    ChartKind kind;
    OutcomeCounts all;
    /// Only keys with records under more than one choice (a key every record
    /// shares says nothing about which choice reads better).
    std::vector<SchoolKeyCounts> schools;
    /// Tags in the order of first use; a record counts once under each of its tags.
    std::vector<TagCounts> tags;
};

/// The statistics of one kind of the database's records.
KindOutcomeStats outcomeStats(const store::Database& db, ChartKind kind);

/// "六爻", "八字", "奇门".
std::string kindTitle(ChartKind kind);

}  // namespace tarnel::io
