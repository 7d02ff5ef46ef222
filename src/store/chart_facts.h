#pragma once
// Where the store gets a record's chart facts (core/facts/chart_facts.h):
// the facts it keeps in each kind's side table ("LiuyaoFact", "BaziFact",
// "QimenFact") and looks records up by. The store asks for them whenever a
// record is written (saved, edited, imported, merged, restored) and once for
// every stored record when a file is migrated to the schema that has them.

#include <string>
#include <vector>

#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"

namespace tarnel::store {

class FactSource {
public:
    virtual ~FactSource() = default;
    /// The record's facts, sorted, each once; nothing when its chart cannot be
    /// drawn. Never throws for a record's content.
    [[nodiscard]] virtual std::vector<std::string> factsOf(const Liuyao& record) const = 0;
    [[nodiscard]] virtual std::vector<std::string> factsOf(const Bazi& record) const = 0;
    [[nodiscard]] virtual std::vector<std::string> factsOf(const Qimen& record) const = 0;
};

/// The facts the chart calculators give, each record under its own school
/// choices, zone and true solar time, with the program's calendar and
/// hexagram catalogue. A Four Pillars or Qimen record without a date has none
/// (its chart is that of whatever moment it is opened); one whose hour is not
/// known has none of the hour's.
const FactSource& chartFacts();

}  // namespace tarnel::store
