#include "core/bazi/bazi_create.h"

#include <chrono>

#include "core/bazi/bazi_chart.h"

namespace tarnel::bazi {

std::int64_t currentInstantMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

BaziDraft freshBaziDraft() {
    BaziDraft draft;
    draft.createdAt = currentInstantMs();
    return draft;
}

BaziCreate::BaziCreate() : state_(std::make_shared<const BaziDraft>(freshBaziDraft())) {}

void BaziCreate::replace(const std::function<void(BaziDraft&)>& change) {
    auto copy = std::make_shared<BaziDraft>(*state_);
    change(*copy);
    state_ = std::move(copy);
    if (onChanged_) onChanged_();
}

void BaziCreate::setName(std::string name) {
    replace([&](BaziDraft& d) { d.name = std::move(name); });
}
void BaziCreate::setGender(std::int64_t gender) {
    replace([&](BaziDraft& d) { d.gender = gender; });
}
void BaziCreate::setDate(const CivilDateTime& date) {
    replace([&](BaziDraft& d) { d.date = date; });
}
void BaziCreate::setDateAndLunar(const CivilDateTime& date, bool isLunar) {
    replace([&](BaziDraft& d) {
        d.date = date;
        d.isLunar = isLunar;
    });
}
void BaziCreate::setIsSolar(bool isSolar) {
    replace([&](BaziDraft& d) { d.isSolar = isSolar; });
}
void BaziCreate::setLongitude(double longitude) {
    replace([&](BaziDraft& d) { d.longitude = longitude; });
}
void BaziCreate::setRegion(std::string region, double longitude) {
    replace([&](BaziDraft& d) {
        d.region = std::move(region);
        d.longitude = longitude;
    });
}
void BaziCreate::setSummary(std::string summary) {
    replace([&](BaziDraft& d) { d.summary = std::move(summary); });
}
void BaziCreate::setTags(std::vector<std::string> tags) {
    replace([&](BaziDraft& d) { d.tags = std::move(tags); });
}
void BaziCreate::setSiZhu(std::string siZhu) {
    replace([&](BaziDraft& d) { d.siZhu = std::move(siZhu); });
}

void BaziCreate::load(const BaziDraft& record) {
    state_ = std::make_shared<const BaziDraft>(record);
    if (onChanged_) onChanged_();
}

void BaziCreate::reset() {
    state_ = std::make_shared<const BaziDraft>(freshBaziDraft());
    if (onChanged_) onChanged_();
}

void BaziCreate::formSiZhu(const CivilDateTime& now, const calendar::ChineseCalendar& calendar) {
    if (!state_->date) setDate(now);
    setSiZhu(siZhuOf(*state_->date, calendar));
}

}  // namespace tarnel::bazi
