#pragma once
// Branch assignment (纳地支) and six relations (六亲) of the lines, the changed
// hexagram and the hidden spirits (伏神).
//
// 京房 branch assignment: each trigram, doubled, gives the six branches of its
// pure hexagram; a hexagram's lines 1–3 take the lower trigram's first three
// entries and lines 4–6 the upper trigram's last three. The relation of a line
// is judged between the palace's element and the line's element.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/liuyao/gua_repository.h"
#include "core/liuyao/yao_type.h"
#include "core/school/school.h"

namespace tarnel::liuyao {

/// Trigram name → the six branch-and-element texts of lines 1..6 of its doubled hexagram.
const std::map<std::string, std::array<std::string, 6>, std::less<>>& hexagramMap();

/// Branch and element of a line, e.g. "子水". Line number outside 1..6 throws
/// std::invalid_argument("Yao index must be between 1 and 6"); a trigram outside
/// the table gives "Invalid Gua".
std::string getNaDiZhi(std::string_view trigram, int yaoIndex);

/// Relation of a line element to the palace element; "未知" when either is not
/// one of the five elements.
std::string getLiuQin(std::string_view palaceElement, std::string_view lineElement);

/// Line text (relation + branch + element, e.g. "兄弟申金") of line n of a hexagram.
/// A trigram field that is not two characters throws std::logic_error("Pattern matching error").
std::string getZhuGuaDiZhiLiuQin(const Gua& gua, int yaoIndex);

/// Line text of line n of the changed hexagram: branches from the changed
/// hexagram's trigrams, relation judged by the main hexagram's palace element.
std::string getBianGuaDiZhiLiuQin(const Gua& mainGua, const Gua& changedGua, int yaoIndex);

/// Hidden spirits: line number → the palace head's line text, for every line whose
/// text differs from the head's. Empty for a palace head. Throws GuaCatalogueError
/// when the palace head is not in the catalogue.
///
/// FuShenRule::missing is the other school: a hidden spirit only for a relation
/// that none of the main hexagram's six lines carries, taken from the head's line
/// (or lines) of that relation, under the same line number.
std::map<int, std::string> getZangFu(const Gua& mainGua, const GuaRepository& repository,
                                     school::FuShenRule rule = school::FuShenRule::all);

/// The changed hexagram's lines (old yang → young yin, old yin → young yang), or
/// nothing when no line moves.
std::optional<YaoList> calculateBianGua(const YaoList& lines);

}  // namespace tarnel::liuyao
