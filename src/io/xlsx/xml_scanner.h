#pragma once
// A fast reader of XML parts held whole in memory, for the workbook reader.
//
// Spreadsheet programs write their sheets and shared strings as plain XML:
// elements with short ASCII names and a few attributes, UTF-8 text with the
// five predefined entities and character references. The general streaming
// parser reads that at some hundred megabytes a second, most of it spent on
// what such parts never hold; this scanner reads only that plain form, several
// times faster, and leaves everything else to the streaming parser, which
// stays the judge of what is well-formed and gives every message about a
// malformed part.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnel::io::xlsx {

/// The name after any prefix: "x:row" → "row".
inline std::string_view localName(std::string_view qualified) {
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

struct Attribute {
    std::string_view name;  ///< as written, with any prefix
    std::string_view value;
};

/// The attributes of one start tag (valid during the start call only).
struct Attributes {
    const Attribute* list = nullptr;
    std::size_t count = 0;

    /// The value of the attribute whose local name is `name`; nothing when absent.
    [[nodiscard]] std::optional<std::string_view> find(std::string_view name) const {
        for (std::size_t i = 0; i < count; ++i)
            if (localName(list[i].name) == name) return list[i].value;
        return std::nullopt;
    }
};

// Start tags with more attributes than this are left to the streaming parser
// by the in-memory scanner (spreadsheet cells carry three).
constexpr std::size_t kMaxAttributes = 32;

/// Thrown by the in-memory scanner at anything it leaves to the streaming
/// parser: every malformed construct, and the rare well-formed ones it does
/// not read itself.
struct LeftToStreamingParser {};

/// Writes a code point as UTF-8 into `out` (room for four bytes); returns the byte count.
inline std::size_t encodeUtf8(std::uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

/// A fast reader of one XML part held whole in memory, for the plain XML that
/// spreadsheet programs write: an optional UTF-8 declaration, elements with
/// ASCII names and attributes, text in UTF-8 with the five predefined entities
/// and character references. It hands the same calls to a handler as the
/// streaming parser would (text may be cut into other pieces, which handlers
/// join), and it never accepts what the streaming parser would refuse: at
/// anything else (comments, processing instructions, CDATA, a DOCTYPE, an
/// undeclared entity, a carriage return or a blank in an attribute value to
/// normalise, a character that is not
/// allowed, a mismatched tag, a truncated part, deep nesting) it throws
/// LeftToStreamingParser, and the caller lets the streaming parser read the
/// part and decide.
class InMemoryScanner {
public:
    explicit InMemoryScanner(std::string_view xml) : p_(xml.data()), end_(xml.data() + xml.size()) {}

    template <typename Handler>
    void run(Handler& handler) {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        if (end_ - p_ >= 6 && std::memcmp(p_, "<?xml", 5) == 0 && isSpace(p_[5])) declaration();
        bool rootSeen = false;
        for (;;) {
            if (open_.empty()) {
                // Outside the root only blanks; one root element.
                while (p_ != end_ && isSpace(*p_)) ++p_;
                if (p_ == end_) {
                    if (!rootSeen) leave();
                    return;
                }
                if (rootSeen || *p_ != '<' || end_ - p_ < 2 || !isNameStart(p_[1])) leave();
            }
            // The part ends right after a tag with elements still open: it is
            // truncated, and the byte at end_ is not the part's to read.
            if (p_ == end_) leave();
            if (*p_ == '<') {
                ++p_;
                if (p_ == end_) leave();
                if (*p_ == '/') {
                    endTag(handler);
                } else {
                    startTag(handler);
                    rootSeen = true;
                }
            } else {
                text(handler);
            }
        }
    }

private:
    // Deeper nesting is left to the streaming parser (sheets nest five deep).
    static constexpr std::size_t kMaxDepth = 256;

    [[noreturn]] static void leave() { throw LeftToStreamingParser{}; }

    // What each byte may be, looked up once per byte of the part.
    enum : unsigned char { kNameStart = 1, kNameChar = 2, kPlainText = 4, kPlainValue = 8 };
    static constexpr std::array<unsigned char, 256> kClasses = [] {
        std::array<unsigned char, 256> classes{};
        for (int c = 0x20; c < 0x80; ++c) {
            const bool nameStart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
            const bool nameChar = nameStart || (c >= '0' && c <= '9') || c == '-' || c == '.';
            auto& k = classes[static_cast<std::size_t>(c)];
            if (nameStart) k |= kNameStart;
            if (nameChar) k |= kNameChar;
            // Text bytes that need no second look; "]" may begin "]]>".
            if (c != '<' && c != '&' && c != ']') k |= kPlainText;
            if (c != '<' && c != '&' && c != '"' && c != '\'') k |= kPlainValue;
        }
        return classes;
    }();
    static bool has(char c, unsigned char what) { return (kClasses[static_cast<unsigned char>(c)] & what) != 0; }

    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
    static bool isNameStart(char c) { return has(c, kNameStart); }
    static bool isNameChar(char c) { return has(c, kNameChar); }

    bool skipSpace() {
        const char* start = p_;
        while (p_ != end_ && isSpace(*p_)) ++p_;
        return p_ != start;
    }

    void expect(char c) {
        if (p_ == end_ || *p_ != c) leave();
        ++p_;
    }

    std::string_view name() {
        const char* start = p_;
        if (p_ == end_ || !isNameStart(*p_)) leave();
        while (p_ != end_ && isNameChar(*p_)) ++p_;
        return {start, static_cast<std::size_t>(p_ - start)};
    }

    /// A quoted value; `<`, `&` and characters that would need normalising are left to the streaming parser.
    std::string_view quoted() {
        if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) leave();
        const char quote = *p_++;
        const char* start = p_;
        for (;;) {
            if (p_ == end_) leave();
            if (has(*p_, kPlainValue)) {
                ++p_;
                continue;
            }
            const auto c = static_cast<unsigned char>(*p_);
            if (c == static_cast<unsigned char>(quote)) break;
            if (c >= 0x80) {
                utf8();
                continue;
            }
            if (c < 0x20 || c == '<' || c == '&') leave();
            ++p_;
        }
        const std::string_view value(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return value;
    }

    /// <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, in that order, the last two optional.
    void declaration() {
        p_ += 5;
        const auto pseudo = [&](std::string_view key) -> std::optional<std::string_view> {
            const char* back = p_;
            if (!skipSpace() || end_ - p_ < static_cast<std::ptrdiff_t>(key.size()) ||
                std::string_view(p_, key.size()) != key) {
                p_ = back;
                return std::nullopt;
            }
            p_ += key.size();
            skipSpace();
            expect('=');
            skipSpace();
            return quoted();
        };
        if (pseudo("version") != std::string_view("1.0")) leave();
        if (const auto encoding = pseudo("encoding")) {
            const auto e = *encoding;
            const bool utf8 = e.size() == 5 && (e[0] | 0x20) == 'u' && (e[1] | 0x20) == 't' && (e[2] | 0x20) == 'f' &&
                              e[3] == '-' && e[4] == '8';
            if (!utf8) leave();
        }
        if (const auto standalone = pseudo("standalone"))
            if (*standalone != "yes" && *standalone != "no") leave();
        skipSpace();
        expect('?');
        expect('>');
    }

    template <typename Handler>
    void startTag(Handler& handler) {
        const auto element = name();
        std::size_t count = 0;
        bool empty = false;
        for (;;) {
            const bool spaced = skipSpace();
            if (p_ == end_) leave();
            if (*p_ == '>') {
                ++p_;
                break;
            }
            if (*p_ == '/') {
                ++p_;
                expect('>');
                empty = true;
                break;
            }
            if (!spaced || count == attributes_.size()) leave();
            const auto key = name();
            skipSpace();
            expect('=');
            skipSpace();
            const auto value = quoted();
            for (std::size_t i = 0; i < count; ++i)
                if (attributes_[i].name == key) leave();  // a repeated attribute: not well-formed
            attributes_[count++] = {key, value};
        }
        if (open_.size() >= kMaxDepth) leave();
        handler.start(localName(element), Attributes{attributes_.data(), count});
        if (empty)
            handler.end(localName(element));
        else
            open_.push_back(element);
    }

    template <typename Handler>
    void endTag(Handler& handler) {
        ++p_;
        const auto element = name();
        skipSpace();
        expect('>');
        if (open_.empty() || open_.back() != element) leave();
        open_.pop_back();
        handler.end(localName(element));
    }

    /// Character data up to the next tag.
    template <typename Handler>
    void text(Handler& handler) {
        const char* start = p_;
        while (p_ != end_) {
            if (has(*p_, kPlainText)) {
                ++p_;
                continue;
            }
            const auto c = static_cast<unsigned char>(*p_);
            if (c >= 0x80) {
                utf8();
                continue;
            }
            if (c == '<') break;
            if (c == '&') {
                if (p_ != start) handler.text(std::string_view(start, static_cast<std::size_t>(p_ - start)));
                reference(handler);
                start = p_;
                continue;
            }
            // "]]>" may not appear in text; a carriage return would have to be normalised.
            if (c == ']' ? end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>' : c != '\n' && c != '\t') leave();
            ++p_;
        }
        if (p_ == end_) leave();  // the part ends inside an element
        if (p_ != start) handler.text(std::string_view(start, static_cast<std::size_t>(p_ - start)));
    }

    /// "&amp;" and its kin, "&#233;", "&#xE9;".
    template <typename Handler>
    void reference(Handler& handler) {
        ++p_;
        const char* start = p_;
        while (p_ != end_ && *p_ != ';' && p_ - start < 12) ++p_;
        if (p_ == end_ || *p_ != ';') leave();
        const std::string_view ref(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        char out[4];
        std::size_t n = 1;
        if (ref == "amp")
            out[0] = '&';
        else if (ref == "lt")
            out[0] = '<';
        else if (ref == "gt")
            out[0] = '>';
        else if (ref == "quot")
            out[0] = '"';
        else if (ref == "apos")
            out[0] = '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const auto digits = ref.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) leave();
            // Only the characters XML allows.
            const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                                 (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
            if (!allowed) leave();
            n = encodeUtf8(cp, out);
        } else {
            leave();  // an entity no DTD may declare here
        }
        handler.text(std::string_view(out, n));
    }

    /// Steps over one well-formed UTF-8 sequence of a character XML allows
    /// (no overlong forms, surrogates, U+FFFE or U+FFFF).
    void utf8() {
        const auto at = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto cont = [&](std::ptrdiff_t i) { return (at(i) & 0xC0) == 0x80; };
        const auto left = end_ - p_;
        const unsigned char c = at(0);
        if (c >= 0xC2 && c < 0xE0) {
            if (left < 2 || !cont(1)) leave();
            p_ += 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            if (left < 3 || !cont(1) || !cont(2)) leave();
            if ((c == 0xE0 && at(1) < 0xA0) || (c == 0xED && at(1) >= 0xA0) ||
                (c == 0xEF && at(1) == 0xBF && at(2) >= 0xBE))
                leave();
            p_ += 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            if (left < 4 || !cont(1) || !cont(2) || !cont(3)) leave();
            if ((c == 0xF0 && at(1) < 0x90) || (c == 0xF4 && at(1) >= 0x90)) leave();
            p_ += 4;
        } else {
            leave();
        }
    }

    const char* p_;
    const char* end_;
    std::vector<std::string_view> open_;  // names of the open elements, innermost last
    std::array<Attribute, kMaxAttributes> attributes_{};
};

}  // namespace tarnel::io::xlsx
