#pragma once
// A six-line divination record. Mutable: the chart page edits the opened
// record in place and stores it again; storing a new record sets its id.

#include <vector>

#include "store/model/record_common.h"
#include "store/model/yao_model.h"

namespace tarnel::store {

struct Liuyao {
    std::int64_t id = kAutoIncrement;
    /// The moment of the divination when cast from a calendar date (civil clock time).
    std::optional<CivilDateTime> date;
    /// Month part "-" day pillar (寅-甲子 or 丙寅-甲子) when cast from pillars; only without `date`.
    std::optional<std::string> ganZhiDate;
    std::string question;
    std::string zhuaGua;
    std::optional<std::string> bianGua;
    std::optional<std::string> summary;
    /// Six lines, position 0 the top line (line 6), position 5 the bottom line (line 1).
    std::vector<YaoType> yaoList;
    Tags tags;
    Instant createdAt = 0;
    /// The school choices the chart was made under: the compact JSON object of
    /// the six-line keys that differ from the house convention ("{}" when none do).
    std::string school = "{}";
    /// IANA time zone of `date` (tarnel::zone); absent for a chart saved
    /// before charts had a zone, which reads as fixed UTC+8 (zone::storedZone).
    std::optional<std::string> zone = std::nullopt;
    /// What came of the reading ("未验" until settled).
    Outcome outcome = {};
};

}  // namespace tarnel::store
