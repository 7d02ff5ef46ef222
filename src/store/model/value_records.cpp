#include <charconv>
#include <cstdio>
#include <ctime>

#include "store/model/bazi_model.h"
#include "store/model/qimen_model.h"

namespace tarnel::store {

std::string nullableText(const std::optional<std::string>& v) { return v ? *v : "null"; }

std::string dateText(const std::optional<CivilDateTime>& v) {
    if (!v) return "null";
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%03d", v->millisecond);
    return v->toString() + buf;
}

std::string instantText(Instant v) {
    const std::time_t secs = static_cast<std::time_t>(v >= 0 ? v / 1000 : (v - 999) / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    CivilDateTime t{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec,
                    static_cast<int>(v - static_cast<Instant>(secs) * 1000)};
    return dateText(t);
}

std::string realText(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string tagsText(const Tags& tags) {
    if (!tags) return "null";
    std::string s = "[";
    for (std::size_t i = 0; i < tags->size(); ++i) {
        if (i) s += ", ";
        s += (*tags)[i];
    }
    return s + "]";
}

std::size_t hashOf(const std::optional<std::string>& v) { return v ? std::hash<std::string>{}(*v) : 0x51ed27; }

std::size_t hashOf(const std::optional<CivilDateTime>& v) {
    return v ? std::hash<std::int64_t>{}(v->secondsSinceEpoch() * 1000 + v->millisecond) : 0x51ed28;
}

std::size_t hashOf(const Tags& v) {
    if (!v) return 0x51ed29;
    std::size_t seed = v->size();
    for (const auto& t : *v) hashCombine(seed, std::hash<std::string>{}(t));
    return seed;
}

std::size_t Bazi::hash() const {
    std::size_t h = 0;
    hashCombine(h, std::hash<std::int64_t>{}(f_.id));
    hashCombine(h, hashOf(f_.name));
    hashCombine(h, std::hash<std::int64_t>{}(f_.gender));
    hashCombine(h, hashOf(f_.date));
    hashCombine(h, std::hash<bool>{}(f_.isLunar));
    hashCombine(h, std::hash<bool>{}(f_.isSolar));
    hashCombine(h, hashOf(f_.region));
    hashCombine(h, f_.longitude ? std::hash<double>{}(*f_.longitude) : 0);
    hashCombine(h, hashOf(f_.summary));
    hashCombine(h, hashOf(f_.tags));
    hashCombine(h, std::hash<std::int64_t>{}(f_.createdAt));
    hashCombine(h, hashOf(f_.siZhu));
    hashCombine(h, std::hash<std::string>{}(f_.school));
    hashCombine(h, hashOf(f_.zone));
    hashCombine(h, std::hash<bool>{}(f_.hourUnknown));
    hashCombine(h, f_.uncertainty ? std::hash<int>{}(*f_.uncertainty) : 0);
    return h;
}

std::string Bazi::toString() const {
    return nullableText(f_.name) + " " + std::to_string(f_.gender) + " " + dateText(f_.date) + " " +
           (f_.isLunar ? "true" : "false") + " " + (f_.isSolar ? "true" : "false") + " " +
           (f_.longitude ? realText(*f_.longitude) : "null") + " " + nullableText(f_.summary);
}

std::size_t Qimen::hash() const {
    std::size_t h = 0;
    hashCombine(h, std::hash<std::int64_t>{}(f_.id));
    hashCombine(h, hashOf(f_.date));
    hashCombine(h, hashOf(f_.question));
    hashCombine(h, hashOf(f_.summary));
    hashCombine(h, hashOf(f_.tags));
    hashCombine(h, std::hash<std::int64_t>{}(f_.createdAt));
    hashCombine(h, std::hash<std::string>{}(f_.school));
    hashCombine(h, hashOf(f_.zone));
    hashCombine(h, std::hash<bool>{}(f_.isSolar));
    hashCombine(h, f_.longitude ? std::hash<double>{}(*f_.longitude) : 0);
    hashCombine(h, hashOf(f_.region));
    return h;
}

std::string Qimen::toString() const {
    return "Qimen(id: " + std::to_string(f_.id) + ", date: " + dateText(f_.date) +
           ", question: " + nullableText(f_.question) + ", summary: " + nullableText(f_.summary) +
           ", tags: " + tagsText(f_.tags) + ", createdAt: " + instantText(f_.createdAt) + ")";
}

}  // namespace tarnel::store
