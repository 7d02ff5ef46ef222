/*
 * Checks a record's texts, tags, outcome and birth time margin against their limits, yielding a
 * Chinese message for the first problem found, or nullopt when there is none. Each recordProblem
 * overload hands its checks as lambdas to first, which runs them in the order written. Text
 * lengths go through utf8Chars, so limits count code points, not bytes.
 */
#include "store/model/record_limits.h"

#include "store/model/bazi_model.h"
#include "store/model/liuyao_model.h"
#include "store/model/qimen_model.h"

namespace tarnel::store {

// Validates while it counts: the lead byte picks the sequence length, and nullopt means malformed
// text, while empty text gives 0. For "甲a" (E7 94 B2 61) p moves 3 bytes, then 1, and the result
// is 2.
std::optional<std::size_t> utf8Chars(std::string_view text) {
    std::size_t chars = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // The bounds test comes first, so a sequence cut off by the end of the text fails instead of
    // reading past it.
    const auto cont = [&](std::ptrdiff_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            p += 1;
        } else if (c >= 0xC2 && c < 0xE0) {
            if (!cont(1)) return std::nullopt;
            p += 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            if (!cont(1) || !cont(2)) return std::nullopt;
            // p[1] may be read here because cont(1) has already passed.
            if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)) return std::nullopt;  // overlong, surrogate
            p += 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            if (!cont(1) || !cont(2) || !cont(3)) return std::nullopt;
            if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)) return std::nullopt;  // overlong, > U+10FFFF
            p += 4;
        } else {
            // Stray continuation bytes (80 to BF) end here, as do C0 and C1, which could only
            // begin overlong forms, and F5 upward, which lies beyond U+10FFFF.
            return std::nullopt;
        }
        ++chars;
    }
    return chars;
}

std::optional<std::string> textProblem(std::string_view label, std::string_view text, std::size_t limit) {
    const auto chars = utf8Chars(text);
    if (!chars) return std::string(label) + "含有无效的文字编码（不是UTF-8），请重新输入";
    // The limit is inclusive: a text of exactly `limit` characters passes.
    if (*chars > limit)
        return std::string(label) + "超过" + std::to_string(limit) + "个字的上限（现有" + std::to_string(*chars) +
               "个字）";
    return std::nullopt;
}

// Absent tags pass. The number of tags is checked before their texts, and the first bad tag ends
// the loop.
std::optional<std::string> tagsProblem(const Tags& tags) {
    if (!tags) return std::nullopt;
    if (tags->size() > kMaxTags)
        return "标签超过" + std::to_string(kMaxTags) + "个的上限（现有" + std::to_string(tags->size()) + "个）";
    for (const auto& tag : *tags)
        if (auto p = textProblem("标签", tag, kMaxTagChars)) return p;
    return std::nullopt;
}

namespace {

// An absent text has no problem; a present one is held to the same rules as a required field.
std::optional<std::string> optional(std::string_view label, const std::optional<std::string>& text, std::size_t limit) {
    return text ? textProblem(label, *text, limit) : std::nullopt;
}

template <typename... Checks>
std::optional<std::string> first(Checks... checks) {
    // The fold runs left to right and calls a check only while `out` is empty, so later checks are
    // skipped once one reports.
    std::optional<std::string> out;
    ((out ? void() : void(out = checks())), ...);
    return out;
}

}  // namespace

std::optional<std::string> outcomeProblem(const Outcome& o) {
    if (!isVerdict(o.verdict)) return "应验结果“" + o.verdict + "”无效，应为 未验、应验、部分应验 或 不验";
    return optional("应验备注", o.note, kMaxOutcomeNoteChars);
}

std::optional<std::string> uncertaintyProblem(const std::optional<int>& minutes) {
    // Zero is refused, since an exact birth time is expressed by an absent value.
    if (minutes && (*minutes < 1 || *minutes > kMaxUncertaintyMinutes))
        return "出生时间误差应在 1 到 " + std::to_string(kMaxUncertaintyMinutes) + " 分钟之间";
    return std::nullopt;
}

// The order of the checks decides which message is reported when several fields are at fault.
std::optional<std::string> recordProblem(const Liuyao& r) {
    return first([&] { return textProblem("问题", r.question(), kMaxQuestionChars); },
                 [&] { return optional("摘要", r.summary(), kMaxSummaryChars); }, [&] { return tagsProblem(r.tags()); },
                 [&] { return textProblem("主卦", r.zhuaGua(), kMaxShortFieldChars); },
                 [&] { return optional("变卦", r.bianGua(), kMaxShortFieldChars); },
                 [&] { return optional("干支日期", r.ganZhiDate(), kMaxShortFieldChars); },
                 [&] { return outcomeProblem(r.outcome()); });
}

std::optional<std::string> recordProblem(const Bazi& r) {
    return first([&] { return optional("姓名", r.name(), kMaxNameChars); },
                 [&] { return optional("摘要", r.summary(), kMaxSummaryChars); }, [&] { return tagsProblem(r.tags()); },
                 [&] { return optional("出生地", r.region(), kMaxRegionChars); },
                 [&] { return optional("四柱", r.siZhu(), kMaxShortFieldChars); },
                 [&] { return uncertaintyProblem(r.uncertainty()); }, [&] { return outcomeProblem(r.outcome()); });
}

std::optional<std::string> recordProblem(const Qimen& r) {
    return first([&] { return optional("问题", r.question(), kMaxQuestionChars); },
                 [&] { return optional("摘要", r.summary(), kMaxSummaryChars); }, [&] { return tagsProblem(r.tags()); },
                 [&] { return optional("地点", r.region(), kMaxRegionChars); },
                 [&] { return outcomeProblem(r.outcome()); });
}

}  // namespace tarnel::store
