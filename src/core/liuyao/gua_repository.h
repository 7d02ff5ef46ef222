#pragma once
// The hexagram catalogue: the 64 hexagrams with their palace (八宫 of 京房),
// full name, trigrams, remark, palace element and world/response lines, read
// once from the asset "gua.json" and shared for the whole run.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/liuyao/yao_type.h"

namespace tarnel::liuyao {

/// A broken or missing catalogue (the message is Chinese and names the fault).
class GuaCatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One catalogue entry; the field names are the asset's keys.
struct Gua {
    std::string n;  ///< short name, unique ("姤"); the name records store
    std::string c;  ///< code, six "0"/"1", top line first; unique
    std::string p;  ///< palace: the head hexagram's short name, optionally + "宫"
    std::string f;  ///< full name ("天风姤")
    std::string o;  ///< trigrams, upper then lower ("乾巽")
    std::string a;  ///< remark ("六冲", "六合", "游魂", "归魂") or empty
    std::string e;  ///< palace element
    int s = 0;  ///< world line 1..6
    int y = 0;  ///< response line 1..6

    bool operator==(const Gua&) const = default;

    /// Builds an entry from a decoded object. "n", "c", "p", "f", "o", "e" must be
    /// strings and "s", "y" integers; "a" may be a string, null or missing; other
    /// keys are ignored. A missing or mistyped key throws GuaCatalogueError.
    static Gua fromJson(const nlohmann::json& object);
    /// The object with the keys n c p f o a e s y.
    [[nodiscard]] nlohmann::json toJson() const;
};

class GuaRepository {
public:
    /// The shared catalogue, loaded from assetPath("gua.json") on first use.
    /// Thread-safe; a failed load throws GuaCatalogueError and caches nothing, so a
    /// later call tries again. Only the program's edges (app, cli, benchmarks)
    /// call it: the calculators take the catalogue as an argument, as they take
    /// the calendar (ChineseCalendar::instance() is the other shared object).
    static const GuaRepository& instance();

    /// A catalogue from JSON text; checked as the shared one is. Throws GuaCatalogueError.
    static GuaRepository fromJsonText(std::string_view text);
    /// A catalogue from a file; throws GuaCatalogueError when unreadable or broken.
    static GuaRepository fromFile(const std::filesystem::path& path);

    /// First entry with this code, or nothing.
    [[nodiscard]] std::optional<Gua> getGuaByCode(std::string_view code) const;
    /// First entry with this short name once every "宫" is removed, or nothing.
    [[nodiscard]] std::optional<Gua> getGuaByName(std::string_view name) const;
    /// Direct access without copying; nullptr when absent.
    [[nodiscard]] const Gua* findByCode(std::string_view code) const;
    [[nodiscard]] const Gua* findByName(std::string_view name) const;

    /// The entries in file order.
    [[nodiscard]] const std::vector<Gua>& guaList() const { return guaList_; }

    /// Lines that give the main hexagram and, when given, the changed one: a
    /// position where the codes differ is an old (moving) line. Top line first.
    static YaoList getYaoList(const Gua& main, const std::optional<Gua>& changed = std::nullopt);

private:
    explicit GuaRepository(std::vector<Gua> list);
    std::vector<Gua> guaList_;
    std::array<int, 64> byCode_{};  ///< index into guaList_ by the code read as binary, -1 when absent
};

/// The eight trigrams with their three lines as code text, top line first.
struct Trigram {
    std::string_view name;
    std::string_view lines;
};
inline constexpr std::array<Trigram, 8> kTrigrams = {{{"乾", "111"},
                                                      {"兑", "011"},
                                                      {"离", "101"},
                                                      {"震", "001"},
                                                      {"巽", "110"},
                                                      {"坎", "010"},
                                                      {"艮", "100"},
                                                      {"坤", "000"}}};
/// Name of the trigram whose three code characters (top first) are given; "" when none.
std::string_view trigramOfLines(std::string_view lines);

}  // namespace tarnel::liuyao
