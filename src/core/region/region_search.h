#pragma once
// Region look-up: the longitude of a birthplace for true solar time.
//
// assets/region.json is one tree root → province → city → area; every node
// carries its name, the centre of its seat of government (degrees, east and north
// positive; GCJ-02 for the mainland, which differs from WGS-84 by under 0.01° of
// longitude, i.e. under 2.5 s of solar time) and its children in file order.
// The tree is parsed once per process and kept; every look-up walks the kept tree.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
    double latitude = 0.0;   ///< degrees, north positive (read, not used)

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

/// As above over the program's region tree (loadJson()); raises RegionDataError
/// when the region file cannot be loaded.
std::optional<double> getRegionLongitude(std::string_view name,
                                         std::optional<std::string_view> parentName = std::nullopt);

}  // namespace tarnel::region
