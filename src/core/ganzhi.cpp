#include "core/ganzhi.h"

#include <algorithm>

namespace tarnel::ganzhi {

namespace {
template <std::size_t N>
int indexIn(const std::array<std::string_view, N>& table, std::string_view text) {
    // The texts are a few bytes each (a stem or branch is three): compared
    // byte by byte in place, where == would call memcmp for every entry.
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view t = table[i];
        if (t.size() != text.size()) continue;
        std::size_t k = 0;
        while (k < t.size() && t[k] == text[k]) ++k;
        if (k == t.size()) return static_cast<int>(i);
    }
    return -1;
}

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // stray continuation byte: take it alone
}
}  // namespace

int stemIndex(std::string_view stem) { return indexIn(kStems, stem); }
int branchIndex(std::string_view branch) { return indexIn(kBranches, branch); }
int termIndex(std::string_view name) { return indexIn(kTermNames, name); }

std::string pillar(int k) { return pillarText(k); }

const std::array<std::string, 120>& pillarCycle() {
    // Built once: luck cycles alone ask for a few hundred pillars per chart.
    static const std::array<std::string, 120> kPillars = [] {
        std::array<std::string, 120> all;
        for (std::size_t i = 0; i < 120; ++i) {
            all[i] = std::string(kStems[i % 10]) + std::string(kBranches[i % 12]);
        }
        return all;
    }();
    return kPillars;
}

const std::string& pillarText(int k) { return pillarCycle()[static_cast<std::size_t>(((k % 60) + 60) % 60)]; }

std::string_view pillarStem(std::string_view p) {
    return p.substr(0, p.empty() ? 0 : utf8Length(static_cast<unsigned char>(p[0])));
}

std::string_view pillarBranch(std::string_view p) {
    const auto stem = pillarStem(p);
    const auto rest = p.substr(stem.size());
    return rest.substr(0, rest.empty() ? 0 : utf8Length(static_cast<unsigned char>(rest[0])));
}

int pillarIndex(std::string_view p) {
    const int s = stemIndex(pillarStem(p));
    const int b = branchIndex(pillarBranch(p));
    if (s < 0 || b < 0 || pillarStem(p).size() + pillarBranch(p).size() != p.size() || (s % 2) != (b % 2)) return -1;
    // k ≡ s (mod 10), k ≡ b (mod 12): k = s + 10·j with (s + 10·j) mod 12 = b.
    for (int j = 0; j < 6; ++j) {
        if ((s + 10 * j) % 12 == b) return s + 10 * j;
    }
    return -1;
}

std::vector<std::string> utf8Chars(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string> ganzhiDays() {
    std::vector<std::string> out;
    out.reserve(60);
    for (int k = 0; k < 60; ++k) out.push_back(pillar(k));
    return out;
}

const std::vector<std::string>& dizhiMonths() {
    static const std::vector<std::string> months(kMonthBranches.begin(), kMonthBranches.end());
    return months;
}

std::string xunKong(std::string_view p) {
    const int k = pillarIndex(p);
    if (k < 0) return "";
    // The run of ten that holds the pillar, (1-based stem − branch) mod 12 / 2,
    // is simply k / 10; each run misses the two branches after its last one.
    static constexpr std::array<std::string_view, 6> kVoid = {"戌亥", "申酉", "午未", "辰巳", "寅卯", "子丑"};
    return std::string(kVoid[static_cast<std::size_t>(k / 10)]);
}

}  // namespace tarnel::ganzhi
