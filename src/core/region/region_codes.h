#pragma once
// The region picker's own data: Chinese administrative regions keyed by
// six-digit codes, root → province → city → area, from assets/region_codes.json.
//
// The file is the same tree, in the same order and with the same names, as
// assets/region.json (which carries the centres used for true solar time), so a
// chosen area and its city can be looked up there by name. Codes are unique
// within a level but not across levels: a prefecture without counties (东莞市)
// has one area repeating the city's code. Synthetic codes exist for Hong Kong
// and Macau (810100, 820100) and Taiwan's subdivisions carry another scheme
// (711000–713206); the picker only needs them to be six digits and unique per level.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnel::region {

/// The region code file is missing, unreadable or not in the expected shape;
/// what() is a Chinese message for the user.
class RegionCodesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One region with its code and the regions one level down, in file order.
struct RegionCode {
    std::string code;  ///< six digits
    std::string name;
    std::vector<RegionCode> children;  ///< empty for an area

    /// {"code": "six digits", "name": text, "children": [...]}, all required at
    /// every level; raises RegionCodesError naming the first fault.
    static RegionCode fromJson(const nlohmann::json& json);
};

/// Positions of a region on the picker's three wheels. A level below the
/// region that was asked for is at its first entry; -1 where the data has no
/// such level (a city without areas).
struct RegionPath {
    int province = 0;
    int city = 0;
    int area = 0;
    bool operator==(const RegionPath&) const = default;
};

class RegionCodes {
public:
    /// The country's code tree; its children are the provinces.
    explicit RegionCodes(RegionCode root);

    /// Reads and decodes a region code file; raises RegionCodesError.
    static std::shared_ptr<const RegionCodes> load(const std::filesystem::path& file);
    /// The program's tree from assets/region_codes.json, read on first use and
    /// kept for the rest of the run (thread-safe). A failed read is not kept, so
    /// a later call tries again; it raises RegionCodesError.
    static std::shared_ptr<const RegionCodes> program();
    /// True once program() has read the file in this run.
    static bool programLoaded();

    [[nodiscard]] const RegionCode& root() const { return root_; }
    [[nodiscard]] const std::vector<RegionCode>& provinces() const { return root_.children; }

    /// Where a code sits: the deepest region with that code (an area before a
    /// city before a province, so 441900 is 东莞市's area under the city of the
    /// same code). Nothing for a code the tree does not hold.
    [[nodiscard]] std::optional<RegionPath> pathOf(std::string_view code) const;

    /// The regions at a path, each clamped to its level: province, city (null
    /// when the province has none) and area (null when the city has none or the
    /// area index is -1).
    struct Picked {
        const RegionCode* province = nullptr;
        const RegionCode* city = nullptr;
        const RegionCode* area = nullptr;
    };
    [[nodiscard]] Picked at(const RegionPath& path) const;

private:
    RegionCode root_;
};

}  // namespace tarnel::region
