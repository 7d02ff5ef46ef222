#pragma once
// Region look-up: the longitude of a birthplace for true solar time.
//
// assets/region.json is one tree root → province → city → area; every node
// carries its name, the centre of its seat of government (degrees, east and north
// positive; GCJ-02 for the mainland, which differs from WGS-84 by under 0.01° of
// longitude, i.e. under 2.5 s of solar time) and its children in file order.
// The tree is parsed once per process and kept, with a RegionIndex over it:
// look-ups by name go through the index's hashes, built once, rather than a
// walk of the 3,600 districts (the walks below stay as the rule's definition).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnel::region {

/// Longitude used when a birthplace is not found in the region data: the centre
/// the data gives for the country (Beijing, 116.3683244° E).
inline constexpr double kFallbackLongitude = 116.3683244;

/// The region file is missing, unreadable or not in the expected shape; what()
/// is a Chinese message for the user.
class RegionDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Point {
    double longitude = 0.0;  ///< degrees, east positive
    double latitude = 0.0;  ///< degrees, north positive (read, not used)

    /// {"longitude": real, "latitude": real}; raises RegionDataError otherwise.
    static Point fromJson(const nlohmann::json& json);
    bool operator==(const Point&) const = default;
};

struct District {
    std::string name;
    Point center;
    std::vector<District> districts;  ///< one level down, in file order; empty for an area

    /// {"name", "center", "districts"}, all three required at every level;
    /// raises RegionDataError naming the first fault.
    static District fromJson(const nlohmann::json& json);
};

/// Reads and decodes a region file. Raises RegionDataError when it cannot be
/// read or decoded.
std::shared_ptr<const District> loadJson(const std::filesystem::path& file);

/// The program's region tree from assets/region.json, parsed on first use and
/// kept for the rest of the run (thread-safe). A failed load is not kept, so a
/// later call tries again; it raises RegionDataError.
std::shared_ptr<const District> loadJson();

/// Depth-first, pre-order search for the first district named `name`, the start
/// district included; its centre, or nothing.
std::optional<Point> findCityCoordinates(const District& district, std::string_view name);

/// The centre of a district named `name` whose parent is named `parentName`:
/// the children of `district` are visited in file order; a child named like the
/// parent is searched first among its own children for `name`, then every child
/// is searched by the same rule. The start district's own name is never compared.
std::optional<Point> findCoordinatesByRegionAndParent(const District& district, std::string_view name,
                                                      std::string_view parentName);

/// Longitude of the area `name` (under the city `parentName` when given) in a tree.
std::optional<double> getRegionLongitude(const District& root, std::string_view name,
                                         std::optional<std::string_view> parentName = std::nullopt);

/// The two look-ups of a tree by hash, built once from it: a name gives what
/// findCityCoordinates finds (the first district of that name in pre-order,
/// the start district included), a parent and a name what
/// findCoordinatesByRegionAndParent finds (the first child of that name of
/// the first district of the parent's name, in pre-order, that has one).
class RegionIndex {
public:
    explicit RegionIndex(std::shared_ptr<const District> tree);
    RegionIndex(const RegionIndex&) = delete;
    RegionIndex& operator=(const RegionIndex&) = delete;

    [[nodiscard]] std::optional<Point> find(std::string_view name,
                                            std::optional<std::string_view> parentName = std::nullopt) const;
    [[nodiscard]] std::optional<double> longitude(std::string_view name,
                                                  std::optional<std::string_view> parentName = std::nullopt) const;
    [[nodiscard]] const District& tree() const { return *tree_; }

private:
    using NamePair = std::pair<std::string_view, std::string_view>;
    struct PairHash {
        std::size_t operator()(const NamePair& p) const noexcept {
            const std::size_t a = std::hash<std::string_view>{}(p.first);
            return a ^ (std::hash<std::string_view>{}(p.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
        }
    };
    std::shared_ptr<const District> tree_;
    // Keys view the names held by tree_, which never changes.
    std::unordered_map<std::string_view, const District*> byName_;
    std::unordered_map<NamePair, const District*, PairHash> byParentAndName_;
};

/// An index over the region file `file` (loadJson(file)); raises RegionDataError.
std::shared_ptr<const RegionIndex> loadIndex(const std::filesystem::path& file);
/// The index over the program's region tree, built once with it (thread-safe);
/// raises RegionDataError when the region file cannot be loaded.
std::shared_ptr<const RegionIndex> loadIndex();

/// As getRegionLongitude above over the program's region tree, through its
/// index (loadIndex()); raises RegionDataError when the region file cannot be loaded.
std::optional<double> getRegionLongitude(std::string_view name,
                                         std::optional<std::string_view> parentName = std::nullopt);

}  // namespace tarnel::region
