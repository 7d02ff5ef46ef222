#pragma once
// The birth chart being made or edited: one record, replaced by a copy with one
// field changed at every edit, so a reader holding the previous snapshot never
// sees a half-changed record. The UI wraps this object in its view model; the
// record store converts the draft to and from its stored record (same fields).

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/civil_time.h"

namespace tarnel::calendar {
class ChineseCalendar;
}

namespace tarnel::bazi {

/// Id of a record never stored: storing it asks for a new id.
inline constexpr std::int64_t kNewRecordId = std::numeric_limits<std::int64_t>::min();

/// The fields of a Four Pillars record as the chart screens use them.
struct BaziDraft {
    std::int64_t id = kNewRecordId;
    std::optional<std::string> name;
    std::int64_t gender = 1;  ///< 1 male, 0 female
    std::optional<CivilDateTime> date;  ///< birth moment as entered; absent means "now" at every use
    bool isLunar = false;  ///< the date was last chosen in lunar mode (display only)
    bool isSolar = false;  ///< draw the chart for true solar time
    std::optional<std::string> region;  ///< birthplace name, display only
    std::optional<double> longitude;  ///< degrees, east positive
    std::optional<std::string> summary;
    std::optional<std::vector<std::string>> tags;
    std::int64_t createdAt = 0;  ///< instant, UTC milliseconds
    std::optional<std::string> siZhu;  ///< "甲辰 丙寅 戊辰 庚申" of the clock time as entered, read in its zone
    /// IANA zone of `date`; absent for a record saved before zones existed,
    /// which reads as fixed UTC+8 (zone::storedZone). A fresh draft has 北京时间.
    std::optional<std::string> zone = std::nullopt;

    bool operator==(const BaziDraft&) const = default;
};

/// UTC milliseconds of the current instant.
std::int64_t currentInstantMs();

class BaziCreate {
public:
    /// A fresh draft created now.
    BaziCreate();

    [[nodiscard]] const BaziDraft& state() const { return *state_; }
    /// The current record as an immutable snapshot that later edits do not touch.
    [[nodiscard]] std::shared_ptr<const BaziDraft> snapshot() const { return state_; }

    /// Called after every change (the UI's NOTIFY).
    void setOnChanged(std::function<void()> callback) { onChanged_ = std::move(callback); }

    void setName(std::string name);
    void setGender(std::int64_t gender);
    void setDate(const CivilDateTime& date);
    void setDateAndLunar(const CivilDateTime& date, bool isLunar);
    void setIsSolar(bool isSolar);
    void setLongitude(double longitude);
    void setRegion(std::string region, double longitude);
    void setSummary(std::string summary);
    void setTags(std::vector<std::string> tags);
    void setSiZhu(std::string siZhu);
    void setZone(std::string zone);

    /// Edit a stored record: the state becomes that record, unchanged.
    void load(const BaziDraft& record);
    /// A fresh draft (new-record id, created now, defaults elsewhere).
    void reset();

    /// The start action's pillars text: when no date was chosen the moment `now`
    /// becomes the date; then `siZhu` is formed from the clock time as entered
    /// (true solar time is not applied to the stored text).
    void formSiZhu(const CivilDateTime& now, const calendar::ChineseCalendar& calendar);

private:
    void replace(const std::function<void(BaziDraft&)>& change);

    std::shared_ptr<const BaziDraft> state_;
    std::function<void()> onChanged_;
};

/// A fresh draft: new-record id, `createdAt` now, gender 1, the rest at defaults.
BaziDraft freshBaziDraft();

}  // namespace tarnel::bazi
