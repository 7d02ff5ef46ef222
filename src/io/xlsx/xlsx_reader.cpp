#include "io/xlsx/xlsx_reader.h"

#include <expat.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <pugixml.hpp>
#include <unordered_map>

#include "io/xlsx/number_format.h"
#include "io/xlsx/xml_scanner.h"
#include "io/xlsx/zip_archive.h"

namespace tarnel::io::xlsx {

namespace {

// The spreadsheet program's own grid: 16,384 columns (A..XFD) and 1,048,576 rows.
constexpr std::uint32_t kMaxColumns = 16384;
constexpr std::uint32_t kMaxRows = 1048576;
// Bytes handed to the XML parser at a time.
constexpr int kChunkBytes = 64 * 1024;

std::string inQuotes(std::string_view name) { return "“" + std::string(name) + "”"; }

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

/// Number of code points in UTF-8 text (bytes that do not continue a sequence).
std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

/// Undoes the format's "_xHHHH_" escapes, by which a string carries characters
/// XML cannot (control characters) and a literal "_x" ("_x005F_" is "_").
void decodeEscapes(std::string& text) {
    if (text.find("_x") == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            std::uint32_t cp = 0;
            const auto* first = text.data() + i + 2;
            const auto [end, ec] = std::from_chars(first, first + 4, cp, 16);
            if (ec == std::errc() && end == first + 4) {
                appendUtf8(out, cp);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    text = std::move(out);
}

/// A part name relative to the package root for a relationship target:
/// "/xl/worksheets/sheet1.xml" is absolute, "worksheets/sheet1.xml" is
/// relative to the folder of the part that holds the relationship.
std::string resolveTarget(std::string_view baseFolder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : std::string(baseFolder) + std::string(target);
    std::replace(joined.begin(), joined.end(), '\\', '/');
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto slash = joined.find('/', start);
        const auto piece = joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string folderOf(std::string_view part) {
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

/// The relationships part that belongs to a part: "xl/workbook.xml" →
/// "xl/_rels/workbook.xml.rels".
std::string relsOf(std::string_view part) {
    const auto slash = part.rfind('/');
    const auto folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const auto file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

bool containsDoctype(std::string_view xml) {
    // Case-insensitive search for "<!DOCTYPE".
    static constexpr std::string_view kDoctype = "<!doctype";
    for (auto at = xml.find("<!"); at != std::string_view::npos; at = xml.find("<!", at + 2)) {
        if (xml.size() - at < kDoctype.size()) return false;
        bool match = true;
        for (std::size_t i = 2; i < kDoctype.size() && match; ++i)
            match = static_cast<char>(std::tolower(static_cast<unsigned char>(xml[at + i]))) == kDoctype[i];
        if (match) return true;
    }
    return false;
}

[[noreturn]] void refuseDoctype(std::string_view part) {
    throw XlsxError(IoErrorKind::BadFormat,
                    inQuotes(part) + "含有DTD声明，已拒绝读取（Excel文件不允许DTD，它可被用来展开实体或读取外部文件）");
}

pugi::xml_document parseSmallPart(const std::string& xml, std::string_view part) {
    if (containsDoctype(xml)) refuseDoctype(part);
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype);
    if (!result)
        throw XlsxError(IoErrorKind::Damaged,
                        inQuotes(part) + "的XML格式错误（第" + std::to_string(result.offset) + "字节处）");
    for (const auto& node : doc.children())
        if (node.type() == pugi::node_doctype) refuseDoctype(part);
    return doc;
}

pugi::xml_node child(const pugi::xml_node& parent, std::string_view name) {
    for (const auto& node : parent.children())
        if (node.type() == pugi::node_element && localName(node.name()) == name) return node;
    return {};
}

struct Relationship {
    std::string type;
    std::string target;  ///< resolved part name
};

/// The relationship's "r:id"-like attribute: a prefixed attribute named "id".
std::string relationshipIdOf(const pugi::xml_node& node) {
    for (const auto& attr : node.attributes()) {
        const std::string_view name = attr.name();
        if (name.find(':') != std::string_view::npos && localName(name) == "id") return attr.value();
    }
    return {};
}

// --- streaming XML over one zip entry -------------------------------------

struct ParserDeleter {
    void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

/// What every streamed handler shares: the parser, the part name, and a
/// failure raised inside a callback (exceptions must not cross the C parser).
struct StreamState {
    XML_Parser parser = nullptr;
    std::string part;
    std::exception_ptr failure;

    void fail(std::exception_ptr e) {
        if (!failure) failure = std::move(e);
        XML_StopParser(parser, XML_FALSE);
    }
};

/// The bytes of a part already in memory, handed out as an entry hands out its own.
struct MemorySource {
    std::string_view bytes;
    std::size_t read(char* buffer, std::size_t size) {
        const auto n = std::min(size, bytes.size());
        std::memcpy(buffer, bytes.data(), n);
        bytes.remove_prefix(n);
        return n;
    }
};

/// Feeds an entry (or a part in memory) through a parser whose handlers are set.
template <typename Source>
void stream(Source& entry, StreamState& state) {
    for (;;) {
        void* buffer = XML_GetBuffer(state.parser, kChunkBytes);
        if (buffer == nullptr) throw XlsxError(IoErrorKind::TooLarge, "内存不足，无法读取" + inQuotes(state.part));
        const auto n = entry.read(static_cast<char*>(buffer), kChunkBytes);
        const bool last = n == 0;
        if (XML_ParseBuffer(state.parser, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
            if (state.failure) std::rethrow_exception(state.failure);
            throw XlsxError(IoErrorKind::Damaged, inQuotes(state.part) + "的XML格式错误（第" +
                                                      std::to_string(XML_GetCurrentLineNumber(state.parser)) + "行第" +
                                                      std::to_string(XML_GetCurrentColumnNumber(state.parser) + 1) +
                                                      "列）");
        }
        if (state.failure) std::rethrow_exception(state.failure);
        if (last) break;
    }
}

// --- shared strings ---------------------------------------------------------

struct SharedStringsHandler {
    StreamState state;
    const Limits* limits = nullptr;
    std::vector<std::string>* out = nullptr;
    std::string current;
    bool inItem = false;
    int textDepth = 0;  // inside <t>
    int phoneticDepth = 0;  // inside <rPh>: reading aids, not part of the text

    void start(std::string_view name) {
        if (name == "si") {
            inItem = true;
            current.clear();
        } else if (name == "rPh") {
            ++phoneticDepth;
        } else if (name == "t" && inItem) {
            ++textDepth;
        }
    }
    void end(std::string_view name) {
        if (name == "si" && inItem) {
            inItem = false;
            decodeEscapes(current);
            if (utf8Length(current) > limits->maxStringChars) tooLong();
            if (out->size() >= limits->maxSharedStrings)
                throw XlsxError(IoErrorKind::TooLarge,
                                "共享文字超过" + std::to_string(limits->maxSharedStrings) + "条的上限");
            out->push_back(std::move(current));
            current = std::string();
        } else if (name == "rPh" && phoneticDepth > 0) {
            --phoneticDepth;
        } else if (name == "t" && textDepth > 0) {
            --textDepth;
        }
    }
    void text(std::string_view s) {
        if (textDepth == 0 || phoneticDepth > 0 || !inItem) return;
        current.append(s);
        // Bytes are at most 4 per character: stop long before memory suffers.
        if (current.size() > 4 * limits->maxStringChars) tooLong();
    }
    [[noreturn]] void tooLong() const {
        throw XlsxError(IoErrorKind::TooLarge,
                        "共享文字中有超过" + std::to_string(limits->maxStringChars) + "个字符的文字");
    }
};

template <typename Handler>
void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attrs) {
    auto* h = static_cast<Handler*>(data);
    if (h->state.failure) return;
    try {
        std::array<Attribute, kMaxAttributes> fixed;
        std::vector<Attribute> many;
        std::size_t count = 0;
        while (attrs[2 * count] != nullptr) ++count;
        Attribute* list = fixed.data();
        if (count > fixed.size()) {
            many.resize(count);
            list = many.data();
        }
        for (std::size_t i = 0; i < count; ++i) list[i] = {attrs[2 * i], attrs[2 * i + 1]};
        h->start(localName(name), Attributes{list, count});
    } catch (...) {
        h->state.fail(std::current_exception());
    }
}

template <typename Handler>
void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto* h = static_cast<Handler*>(data);
    if (h->state.failure) return;
    try {
        h->end(localName(name));
    } catch (...) {
        h->state.fail(std::current_exception());
    }
}

template <typename Handler>
void XMLCALL onText(void* data, const XML_Char* s, int len) {
    auto* h = static_cast<Handler*>(data);
    if (h->state.failure) return;
    try {
        h->text(std::string_view(s, static_cast<std::size_t>(len)));
    } catch (...) {
        h->state.fail(std::current_exception());
    }
}

template <typename Handler>
void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* h = static_cast<Handler*>(data);
    try {
        refuseDoctype(h->state.part);
    } catch (...) {
        h->state.fail(std::current_exception());
    }
}

template <typename Source, typename Handler>
void runHandler(Source& entry, Handler& handler, const std::string& part) {
    Parser parser(XML_ParserCreate(nullptr));
    if (!parser) throw XlsxError(IoErrorKind::TooLarge, "内存不足，无法读取" + inQuotes(part));
    handler.state.parser = parser.get();
    handler.state.part = part;
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(parser.get(), onStart<Handler>, onEnd<Handler>);
    XML_SetCharacterDataHandler(parser.get(), onText<Handler>);
    // A DOCTYPE stops the parse before any declaration in it is read.
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype<Handler>);
    stream(entry, handler.state);
}

// Adapter: the shared-strings handler ignores attributes.
struct SharedStringsAdapter : SharedStringsHandler {
    void start(std::string_view name, const Attributes&) { SharedStringsHandler::start(name); }
};

/// The bytes of one part inflated whole. A large buffer is asked for in huge
/// pages where the system offers them: the part is written once and read
/// twice, and taking a few megabytes of fresh memory in 4 KB pages costs a
/// fault per page, which showed as a tenth of an import's time.
class PartBuffer {
public:
    explicit PartBuffer(std::size_t size) : size_(size) {
        constexpr std::size_t kHugePage = 2u << 20;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (size >= kHugePage) {
            const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
            data_ = static_cast<char*>(std::aligned_alloc(kHugePage, rounded));
            if (data_ != nullptr) (void)madvise(data_, rounded, MADV_HUGEPAGE);  // a hint: fine if refused
        }
#endif
        if (data_ == nullptr) data_ = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
        if (data_ == nullptr) throw XlsxError(IoErrorKind::TooLarge, "内存不足，无法读取文件");
    }
    ~PartBuffer() { std::free(data_); }
    PartBuffer(const PartBuffer&) = delete;
    PartBuffer& operator=(const PartBuffer&) = delete;

    [[nodiscard]] char* data() { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::string_view view() const { return {data_, size_}; }

private:
    char* data_ = nullptr;
    std::size_t size_;
};

/// A part to read: whole in memory when it is small enough, else its entry to stream.
struct PartBytes {
    std::shared_ptr<const PartBuffer> whole;
    std::unique_ptr<ZipArchive::Entry> entry;
};

PartBytes openPart(const ZipArchive& archive, std::uint64_t index, std::uint64_t maxBytes, const Limits& limits) {
    PartBytes part;
    part.entry = archive.open(index, maxBytes);
    if (part.entry->size() > limits.inMemoryPartBytes) return part;
    // The declared size is within both bounds, so it may be set aside at once;
    // the entry still refuses data that stops short of it or runs past it.
    auto bytes = std::make_shared<PartBuffer>(static_cast<std::size_t>(part.entry->size()));
    std::size_t got = 0;
    while (got < bytes->size()) got += part.entry->read(bytes->data() + got, bytes->size() - got);
    char extra = 0;
    (void)part.entry->read(&extra, 1);  // the end: the entry checks size and checksum
    part.entry.reset();
    part.whole = std::move(bytes);
    return part;
}

/// Reads a part through `handler` with the streaming parser, from memory when
/// it was read whole, else from its entry.
template <typename Handler>
void streamPart(PartBytes& bytes, Handler& handler, const std::string& part) {
    if (bytes.whole) {
        MemorySource source{bytes.whole->view()};
        runHandler(source, handler, part);
    } else {
        runHandler(*bytes.entry, handler, part);
    }
}

/// Reads a part through `handler`: with the in-memory scanner when the part
/// is in memory and plain, otherwise with the streaming parser (after
/// `restart` has reset what the scanner's try left in the handler). True when
/// the scanner read it.
template <typename Handler, typename Restart>
bool readPart(PartBytes& bytes, Handler& handler, const Restart& restart, const std::string& part) {
    if (!bytes.whole) {
        streamPart(bytes, handler, part);
        return false;
    }
    try {
        InMemoryScanner(bytes.whole->view()).run(handler);
        return true;
    } catch (const LeftToStreamingParser&) {
        restart();
    }
    streamPart(bytes, handler, part);
    return false;
}

}  // namespace

std::string columnName(std::uint32_t column) {
    std::string name;
    for (std::uint64_t n = static_cast<std::uint64_t>(column) + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// --- cells --------------------------------------------------------------------

Cell::Cell(const Cell& other)
    : kind(other.kind),
      number(other.number),
      integer(other.integer),
      boolean(other.boolean),
      dateTime(other.dateTime),
      cachedValue(other.cachedValue) {
    holdText(other.text);
}

Cell::Cell(Cell&& other) noexcept
    : kind(other.kind),
      number(other.number),
      integer(other.integer),
      boolean(other.boolean),
      dateTime(other.dateTime),
      cachedValue(std::move(other.cachedValue)),
      own_(std::move(other.own_)),
      holds_(other.holds_) {
    // A short text lives inside the string object, so a held text moves with
    // the buffer and is viewed anew.
    text = holds_ ? std::string_view(own_) : other.text;
    other.text = {};
    other.holds_ = false;
}

Cell& Cell::operator=(const Cell& other) {
    if (this != &other) {
        kind = other.kind;
        number = other.number;
        integer = other.integer;
        boolean = other.boolean;
        dateTime = other.dateTime;
        cachedValue = other.cachedValue;
        holdText(other.text);
    }
    return *this;
}

Cell& Cell::operator=(Cell&& other) noexcept {
    if (this != &other) {
        kind = other.kind;
        number = other.number;
        integer = other.integer;
        boolean = other.boolean;
        dateTime = other.dateTime;
        cachedValue = std::move(other.cachedValue);
        own_ = std::move(other.own_);
        holds_ = other.holds_;
        text = holds_ ? std::string_view(own_) : other.text;
        other.text = {};
        other.holds_ = false;
    }
    return *this;
}

void Cell::holdText(std::string_view s) {
    own_.assign(s);
    text = own_;
    holds_ = true;
}

void Cell::viewText(std::string_view s) {
    text = s;
    holds_ = false;
}

void Cell::releaseBuffer(std::vector<std::string>& spares) {
    text = {};
    holds_ = false;
    spares.push_back(std::move(own_));
}

void Cell::adoptBuffer(std::string&& buffer) {
    own_ = std::move(buffer);
    own_.clear();
    text = {};
    holds_ = false;
}

bool Cell::operator==(const Cell& other) const {
    return kind == other.kind && text == other.text && number == other.number && integer == other.integer &&
           boolean == other.boolean && dateTime == other.dateTime && cachedValue == other.cachedValue;
}

// --- the workbook -------------------------------------------------------------

struct Workbook::Impl {
    Limits limits;
    std::unique_ptr<ZipArchive> archive;
    std::vector<std::string> sheetNames;
    std::unordered_map<std::string, std::string> sheetParts;  // name → part
    bool date1904 = false;
    std::vector<NumberFormatKind> styleKinds;  // by cell style (xf) index
    std::vector<std::string> sharedStrings;

    std::optional<std::string> readSmall(const std::string& part) const {
        const auto index = archive->find(part);
        if (!index) return std::nullopt;
        return archive->readAll(*index, limits.maxSmallPartBytes);
    }

    std::unordered_map<std::string, Relationship> relationships(const std::string& part) const {
        std::unordered_map<std::string, Relationship> out;
        const auto relsPart = relsOf(part);
        const auto xml = readSmall(relsPart);
        if (!xml) return out;
        const auto doc = parseSmallPart(*xml, relsPart);
        const auto root = child(doc, "Relationships");
        const auto base = folderOf(part);
        for (const auto& rel : root.children()) {
            if (rel.type() != pugi::node_element || localName(rel.name()) != "Relationship") continue;
            if (std::string_view(rel.attribute("TargetMode").value()) == "External") continue;
            out.emplace(
                rel.attribute("Id").value(),
                Relationship{rel.attribute("Type").value(), resolveTarget(base, rel.attribute("Target").value())});
        }
        return out;
    }

    void load() {
        // The package's start part names the workbook; xl/workbook.xml when it does not.
        std::string workbookPart = "xl/workbook.xml";
        for (const auto& [id, rel] : relationships(""))
            if (endsWith(rel.type, "/officeDocument")) workbookPart = rel.target;
        const auto workbookXml = readSmall(workbookPart);
        if (!workbookXml)
            throw XlsxError(IoErrorKind::BadFormat, "缺少工作簿内容（" + workbookPart + "），不是有效的Excel工作簿");
        const auto doc = parseSmallPart(*workbookXml, workbookPart);
        const auto workbook = child(doc, "workbook");
        if (!workbook) throw XlsxError(IoErrorKind::BadFormat, inQuotes(workbookPart) + "不是工作簿内容");
        const std::string_view flag = child(workbook, "workbookPr").attribute("date1904").value();
        date1904 = flag == "1" || flag == "true";

        const auto rels = relationships(workbookPart);
        for (const auto& sheet : child(workbook, "sheets").children()) {
            if (sheet.type() != pugi::node_element || localName(sheet.name()) != "sheet") continue;
            const std::string name = sheet.attribute("name").value();
            const auto rel = rels.find(relationshipIdOf(sheet));
            if (rel == rels.end() || !endsWith(rel->second.type, "/worksheet")) continue;  // chart sheets hold no cells
            if (sheetParts.emplace(name, rel->second.target).second) sheetNames.push_back(name);
        }
        for (const auto& [id, rel] : rels) {
            if (endsWith(rel.type, "/styles")) loadStyles(rel.target);
            if (endsWith(rel.type, "/sharedStrings")) loadSharedStrings(rel.target);
        }
    }

    void loadStyles(const std::string& part) {
        const auto xml = readSmall(part);
        if (!xml) return;  // no styles: every number is a plain number
        const auto doc = parseSmallPart(*xml, part);
        const auto sheet = child(doc, "styleSheet");
        std::unordered_map<int, NumberFormatKind> custom;
        for (const auto& fmt : child(sheet, "numFmts").children())
            if (fmt.type() == pugi::node_element && localName(fmt.name()) == "numFmt")
                custom[fmt.attribute("numFmtId").as_int(-1)] = formatCodeKind(fmt.attribute("formatCode").value());
        for (const auto& xf : child(sheet, "cellXfs").children()) {
            if (xf.type() != pugi::node_element || localName(xf.name()) != "xf") continue;
            const int id = xf.attribute("numFmtId").as_int(0);
            const auto found = custom.find(id);
            styleKinds.push_back(found != custom.end() ? found->second : builtinFormatKind(id));
        }
    }

    void loadSharedStrings(const std::string& part) {
        const auto index = archive->find(part);
        if (!index) return;
        auto bytes = openPart(*archive, *index, limits.maxSharedStringsBytes, limits);
        SharedStringsAdapter handler;
        handler.limits = &limits;
        handler.out = &sharedStrings;
        readPart(
            bytes, handler,
            [&] {
                sharedStrings.clear();
                handler = SharedStringsAdapter{};
                handler.limits = &limits;
                handler.out = &sharedStrings;
            },
            part);
    }

    // Sheets read whole by scan, kept for the readRows that follows (the
    // import scans every sheet first, then reads each), within a budget.
    struct ScannedPart {
        std::shared_ptr<const PartBuffer> bytes;  // null when not kept
        bool scanner = false;  // the in-memory scanner read it
    };
    mutable std::unordered_map<std::string, ScannedPart> scanned;
    mutable std::uint64_t keptBytes = 0;
    // The import's three sheets, each up to the in-memory size, may be kept at once.
    static constexpr std::uint64_t kKeptParts = 3;

    void keepScanned(const std::string& part, std::shared_ptr<const PartBuffer> bytes, bool scanner) const {
        auto& kept = scanned[part];
        if (kept.bytes) keptBytes -= kept.bytes->size();
        kept = {nullptr, scanner};
        if (bytes && keptBytes + bytes->size() <= kKeptParts * limits.inMemoryPartBytes) {
            keptBytes += bytes->size();
            kept.bytes = std::move(bytes);
        }
    }

    /// What scan left of a part (its bytes handed over and no longer kept).
    ScannedPart takeScanned(const std::string& part) const {
        const auto found = scanned.find(part);
        if (found == scanned.end()) return {};
        ScannedPart out = found->second;
        if (found->second.bytes) keptBytes -= found->second.bytes->size();
        found->second.bytes.reset();
        return out;
    }

    const std::string& sheetPart(std::string_view sheet) const {
        const auto found = sheetParts.find(std::string(sheet));
        if (found == sheetParts.end()) throw XlsxError(IoErrorKind::NotFound, "工作簿中没有工作表" + inQuotes(sheet));
        return found->second;
    }
};

namespace {

/// True when `name` is the literal `word`: a comparison of known length, which
/// the compiler inlines to a few instructions. Names are compared for every
/// element; in the sheet handler string_view's == is left as calls to compare
/// and memcmp, over a tenth more instructions for reading a sheet.
template <std::size_t N>
bool is(std::string_view name, const char (&word)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), word, N - 1) == 0;
}

/// Streams one worksheet: checks every cell; when `onRow` is set, also builds
/// the cells and hands over each row holding one.
struct SheetHandler {
    StreamState state;
    const Workbook::Impl* book = nullptr;
    std::string sheetName;
    const std::function<void(const Row&)>* onRow = nullptr;
    SheetExtent extent;
    Row row;
    std::vector<std::uint32_t> touched;  // columns set in `row`
    // Text buffers of the cells of earlier rows, reused for later ones so
    // that a row's text costs no allocation once the first rows are read.
    std::vector<std::string> spareTexts;

    int sheetDataDepth = 0;
    bool inRow = false;
    bool rowHasCell = false;
    std::int64_t lastRowNumber = 0;  // 1-based, 0 before the first row
    std::uint32_t nextColumn = 0;

    // The cell's "t" attribute.
    enum class Type { number, sharedString, inlineString, formulaString, boolean, error, isoDate, unknown };
    bool inCell = false;
    std::uint32_t column = 0;
    std::size_t style = 0;
    Type type = Type::number;
    std::string unknownType;  // the "t" written, for the message when it is unknown
    enum class Capture { none, value, formula, inlineText } capture = Capture::none;
    int inlineDepth = 0;  // inside <is>
    int phoneticDepth = 0;  // inside <rPh>
    bool hasValue = false, hasFormula = false, hasInline = false;
    std::string value, formula, inlineText;

    [[noreturn]] void fail(IoErrorKind kind, const std::string& what) const {
        throw XlsxError(kind, "工作表" + inQuotes(sheetName) + "：" + what);
    }

    void start(std::string_view name, const Attributes& attrs) {
        if (is(name, "sheetData")) {
            ++sheetDataDepth;
            return;
        }
        if (sheetDataDepth == 0) return;
        if (is(name, "c")) {
            if (!inRow) return;
            std::optional<std::string_view> r, s, t;
            for (std::size_t i = 0; i < attrs.count; ++i) {
                const auto key = localName(attrs.list[i].name);
                if (is(key, "r"))
                    r = attrs.list[i].value;
                else if (is(key, "s"))
                    s = attrs.list[i].value;
                else if (is(key, "t"))
                    t = attrs.list[i].value;
            }
            startCell(r, s, t);
        } else if (is(name, "row")) {
            startRow(attrs.find("r"));
        } else if (!inCell) {
            return;
        } else if (is(name, "v")) {
            if (inlineDepth != 0) return;
            capture = Capture::value;
            hasValue = true;
        } else if (is(name, "f")) {
            capture = Capture::formula;
            hasFormula = true;
        } else if (is(name, "is")) {
            ++inlineDepth;
            hasInline = true;
        } else if (is(name, "rPh")) {
            ++phoneticDepth;
        } else if (is(name, "t") && inlineDepth > 0 && phoneticDepth == 0) {
            capture = Capture::inlineText;
        }
    }

    void end(std::string_view name) {
        if (sheetDataDepth == 0) return;
        if (is(name, "v") || is(name, "f") || is(name, "t")) {
            capture = Capture::none;
        } else if (is(name, "c")) {
            if (inCell) endCell();
        } else if (is(name, "row")) {
            if (inRow) endRow();
        } else if (is(name, "sheetData")) {
            --sheetDataDepth;
        } else if (is(name, "is")) {
            if (inlineDepth > 0) --inlineDepth;
        } else if (is(name, "rPh")) {
            if (phoneticDepth > 0) --phoneticDepth;
        }
    }

    void text(std::string_view s) {
        std::string* target = nullptr;
        switch (capture) {
        case Capture::none: return;
        case Capture::value: target = &value; break;
        case Capture::formula: target = &formula; break;
        case Capture::inlineText: target = &inlineText; break;
        }
        target->append(s);
        if (target->size() > 4 * book->limits.maxStringChars) tooLong();
    }

    [[noreturn]] void tooLong() const {
        fail(IoErrorKind::TooLarge, "单元格" + columnName(column) + std::to_string(lastRowNumber) + "的文字超过" +
                                        std::to_string(book->limits.maxStringChars) + "个字符");
    }

    void startRow(std::optional<std::string_view> r) {
        std::int64_t number = lastRowNumber + 1;
        if (r) {
            const std::string_view text = *r;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (ec != std::errc() || end != text.data() + text.size()) number = 0;
        }
        if (number < 1 || number > kMaxRows) fail(IoErrorKind::Damaged, "行号" + inQuotes(r.value_or("")) + "无效");
        lastRowNumber = number;
        inRow = true;
        rowHasCell = false;
        nextColumn = 0;
        if (onRow != nullptr) {
            row.index = static_cast<std::uint32_t>(number - 1);
            // Only the cells the last row set: a wide sheet costs per cell, not per column.
            for (const auto set : touched) {
                auto& cell = row.cells[set];
                if (!cell) continue;  // a column written twice in one row
                cell->releaseBuffer(spareTexts);
                cell.reset();
            }
            touched.clear();
        }
    }

    void endRow() {
        inRow = false;
        if (!rowHasCell) return;
        if (onRow != nullptr) (*onRow)(row);
        ++extent.rows;
    }

    void startCell(std::optional<std::string_view> r, std::optional<std::string_view> s,
                   std::optional<std::string_view> t) {
        column = nextColumn;
        if (r) {
            // "B12": letters give the column; the digits repeat the row number.
            const std::string_view ref = *r;
            std::size_t i = 0;
            std::uint64_t col = 0;
            while (i < ref.size() && i < 3 && ref[i] >= 'A' && ref[i] <= 'Z')
                col = col * 26 + static_cast<std::uint64_t>(ref[i++] - 'A' + 1);
            if (i == 0 || col > kMaxColumns) fail(IoErrorKind::Damaged, "单元格位置" + inQuotes(ref) + "无效");
            column = static_cast<std::uint32_t>(col - 1);
        }
        if (column >= kMaxColumns) fail(IoErrorKind::Damaged, "单元格超出最大列XFD");
        nextColumn = column + 1;
        style = 0;
        if (s) {
            const std::string_view text = *s;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), style);
            if (ec != std::errc() || end != text.data() + text.size())
                fail(IoErrorKind::Damaged, "单元格样式" + inQuotes(text) + "无效");
        }
        type = typeOf(t.value_or("n"));
        if (type == Type::unknown) unknownType = *t;
        inCell = true;
        capture = Capture::none;
        inlineDepth = phoneticDepth = 0;
        hasValue = hasFormula = hasInline = false;
        value.clear();
        formula.clear();
        inlineText.clear();
    }

    static Type typeOf(std::string_view t) {
        if (is(t, "n")) return Type::number;
        if (is(t, "s")) return Type::sharedString;
        if (is(t, "inlineStr")) return Type::inlineString;
        if (is(t, "str")) return Type::formulaString;
        if (is(t, "b")) return Type::boolean;
        if (is(t, "e")) return Type::error;
        if (is(t, "d")) return Type::isoDate;
        return Type::unknown;
    }

    std::string where() const { return "单元格" + columnName(column) + std::to_string(lastRowNumber); }

    void checkLength(const std::string& text) const {
        if (utf8Length(text) > book->limits.maxStringChars) tooLong();
    }

    /// Checks the cell's value; when `cell` is given (rows being handed over),
    /// also fills it. False for a cell without a value. The scan passes no
    /// cell and so builds nothing; both passes check alike.
    bool decode(Cell* cell) {
        if (hasFormula) {
            checkLength(formula);
            if (cell == nullptr) return true;
            cell->kind = CellKind::formula;
            cell->holdText(formula);
            cell->cachedValue = hasInline ? inlineText : value;
            decodeEscapes(cell->cachedValue);
            return true;
        }
        if (type == Type::inlineString) {
            if (!hasInline && !hasValue) return false;
            auto& text = hasInline ? inlineText : value;
            decodeEscapes(text);
            checkLength(text);
            if (cell != nullptr) cell->holdText(text);
            return true;
        }
        if (!hasValue || value.empty()) return false;
        switch (type) {
        case Type::sharedString: {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
            if (ec != std::errc() || end != value.data() + value.size() || index >= book->sharedStrings.size())
                fail(IoErrorKind::Damaged, where() + "引用的共享文字" + inQuotes(value) + "不存在（共有" +
                                               std::to_string(book->sharedStrings.size()) + "条）");
            // A view of the table: the string is expanded once, however many cells use it.
            if (cell != nullptr) cell->viewText(book->sharedStrings[index]);
            return true;
        }
        case Type::formulaString:
            decodeEscapes(value);
            checkLength(value);
            if (cell != nullptr) cell->holdText(value);
            return true;
        case Type::boolean: {
            const bool yes = value == "1" || value == "true";
            if (!yes && value != "0" && value != "false")
                fail(IoErrorKind::Damaged, where() + "的布尔值" + inQuotes(value) + "无效");
            if (cell != nullptr) {
                cell->kind = CellKind::boolean;
                cell->boolean = yes;
            }
            return true;
        }
        case Type::error:
            checkLength(value);
            if (cell != nullptr) {
                cell->kind = CellKind::error;
                cell->holdText(value);
            }
            return true;
        case Type::isoDate: isoDate(cell); return true;
        case Type::number: number(cell); return true;
        case Type::inlineString:
        case Type::unknown: break;
        }
        fail(IoErrorKind::Damaged, where() + "的类型" + inQuotes(unknownType) + "无效");
    }

    void isoDate(Cell* cell) {
        // An ISO 8601 date, date-time or time ("2023-05-06", "2023-05-06T09:05:00", "09:05:00").
        const std::string_view text(value);
        const auto t = text.find('T');
        std::optional<CivilDateTime> parsed;
        CellKind kind = CellKind::time;
        if (t == std::string_view::npos && text.find(':') != std::string_view::npos) {
            parsed = CivilDateTime::parse("1899-12-31 " + std::string(text.substr(0, 8)));
        } else {
            parsed = CivilDateTime::parse(text.substr(0, 19));
            kind = t == std::string_view::npos ? CellKind::date : CellKind::dateTime;
        }
        if (!parsed) fail(IoErrorKind::Damaged, where() + "的日期" + inQuotes(text) + "无效");
        if (cell == nullptr) return;
        cell->kind = kind;
        cell->dateTime = *parsed;
    }

    void number(Cell* cell) {
        const char* first = value.data();
        const char* last = first + value.size();
        double number = 0.0;
        const auto [end, ec] = std::from_chars(first, last, number);
        if (ec != std::errc() || end != last) fail(IoErrorKind::Damaged, where() + "的数字" + inQuotes(value) + "无效");
        if (cell == nullptr) return;
        cell->number = number;
        const auto kind = style < book->styleKinds.size() ? book->styleKinds[style] : NumberFormatKind::number;
        if (kind != NumberFormatKind::number) {
            if (const auto moment = serialToCivil(number, book->date1904)) {
                cell->kind = kind == NumberFormatKind::date   ? CellKind::date
                             : kind == NumberFormatKind::time ? CellKind::time
                                                              : CellKind::dateTime;
                cell->dateTime = *moment;
                if (cell->kind == CellKind::date)
                    cell->dateTime.hour = cell->dateTime.minute = cell->dateTime.second = 0;
                return;
            }
            // A serial outside the calendar (negative, past 9999) stays a number.
        }
        // The file writes whole numbers without a point ("120"); those read as integers.
        std::int64_t whole = 0;
        const auto [intEnd, intEc] = std::from_chars(first, last, whole);
        if (intEc == std::errc() && intEnd == last) {
            cell->kind = CellKind::integer;
            cell->integer = whole;
        } else {
            cell->kind = CellKind::decimal;
        }
        cell->holdText(value);
    }

    void endCell() {
        inCell = false;
        capture = Capture::none;
        if (onRow == nullptr) {
            if (decode(nullptr)) counted();
            return;
        }
        if (column < row.cells.size() && !row.cells[column]) {
            // The usual cell: built in its place, its text in a reused buffer.
            auto& slot = row.cells[column];
            Cell& cell = slot.emplace();
            if (!spareTexts.empty()) {
                cell.adoptBuffer(std::move(spareTexts.back()));
                spareTexts.pop_back();
            }
            const bool hasCellValue = decode(&cell);
            if (!hasCellValue) {
                cell.releaseBuffer(spareTexts);
                slot.reset();
                return;
            }
        } else {
            // Past the row's width, or a column written twice (the later value wins).
            Cell cell;
            if (!decode(&cell)) return;
            if (row.cells.size() <= column) row.cells.resize(column + 1);
            row.cells[column] = std::move(cell);
        }
        counted();
        touched.push_back(column);
    }

    /// A cell holding a value was read.
    void counted() {
        rowHasCell = true;
        if (++extent.cells > book->limits.maxCells)
            fail(IoErrorKind::TooLarge, "有值的单元格超过" + std::to_string(book->limits.maxCells) + "个的上限");
        extent.columns = std::max(extent.columns, column + 1);
    }
};

std::shared_ptr<const std::string> readFile(const std::filesystem::path& file, std::uint64_t maxBytes,
                                            std::uint64_t size) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw XlsxError(IoErrorKind::Unreadable, "无法读取文件");
    auto bytes = std::make_shared<std::string>();
    bytes->resize(static_cast<std::size_t>(std::min(size, maxBytes)));
    in.read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    bytes->resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

/// Compound files (the container of legacy .xls and of password-protected
/// .xlsx) start with this signature.
constexpr std::array<unsigned char, 8> kCompoundSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool isCompoundFile(std::string_view head) {
    return head.size() >= kCompoundSignature.size() &&
           std::memcmp(head.data(), kCompoundSignature.data(), kCompoundSignature.size()) == 0;
}

[[noreturn]] void refuseCompound(std::string_view bytes) {
    // A protected workbook is a compound file with an "EncryptionInfo" stream
    // (its directory names are UTF-16).
    static const std::string kEncryption = [] {
        std::string s;
        for (char c : std::string_view("EncryptionInfo")) {
            s += c;
            s += '\0';
        }
        return s;
    }();
    if (bytes.find(kEncryption) != std::string_view::npos)
        throw XlsxError(IoErrorKind::BadFormat, "工作簿已加密，请先在Excel中取消密码保护后另存为.xlsx");
    throw XlsxError(IoErrorKind::BadFormat, "这是旧版Excel（.xls）文件，请在Excel中另存为.xlsx后再导入");
}

/// Opens the archive; a file that starts like a zip but has no readable
/// directory was cut short (the directory is at the end), which is worth
/// saying rather than "not a workbook".
template <typename Open>
std::unique_ptr<ZipArchive> openArchive(std::string_view head, const Open& open) {
    try {
        return open();
    } catch (const XlsxError& e) {
        if (e.kind() == IoErrorKind::BadFormat && head.substr(0, 4) == std::string_view("PK\x03\x04", 4))
            throw XlsxError(IoErrorKind::Damaged, "文件不完整或已损坏（可能未下载或复制完整）");
        throw;
    }
}

}  // namespace

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::fromBytes(std::string_view bytes, const Limits& limits) {
    if (bytes.empty()) throw XlsxError(IoErrorKind::BadFormat, "文件为空");
    if (bytes.size() > limits.maxFileBytes)
        throw XlsxError(IoErrorKind::TooLarge, "文件过大（超过" + std::to_string(limits.maxFileBytes >> 20) + " MB）");
    if (isCompoundFile(bytes)) refuseCompound(bytes);
    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    impl->archive = openArchive(
        bytes, [&] { return std::make_unique<ZipArchive>(std::make_shared<const std::string>(bytes), limits); });
    impl->load();
    return Workbook(std::move(impl));
}

Workbook Workbook::open(const std::filesystem::path& file, const Limits& limits) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) throw XlsxError(IoErrorKind::NotFound, "文件不存在");
    if (!std::filesystem::is_regular_file(status)) throw XlsxError(IoErrorKind::Unreadable, "不是文件，无法读取");
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw XlsxError(IoErrorKind::Unreadable, "无法读取文件");
    if (size == 0) throw XlsxError(IoErrorKind::BadFormat, "文件为空");
    if (size > limits.maxFileBytes)
        throw XlsxError(IoErrorKind::TooLarge, "文件过大（超过" + std::to_string(limits.maxFileBytes >> 20) + " MB）");
    const auto head = readFile(file, 8, size);
    if (isCompoundFile(*head)) refuseCompound(*readFile(file, 64ull << 20, size));
    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    impl->archive = openArchive(*head, [&] { return std::make_unique<ZipArchive>(file, limits); });
    impl->load();
    return Workbook(std::move(impl));
}

const std::vector<std::string>& Workbook::sheetNames() const { return impl_->sheetNames; }

bool Workbook::hasSheet(std::string_view name) const { return impl_->sheetParts.count(std::string(name)) != 0; }

bool Workbook::date1904() const { return impl_->date1904; }

SheetExtent Workbook::scan(std::string_view sheet) const {
    const auto& part = impl_->sheetPart(sheet);
    const auto index = impl_->archive->find(part);
    if (!index) throw XlsxError(IoErrorKind::Damaged, "工作表" + inQuotes(sheet) + "的内容（" + part + "）缺失");
    auto bytes = openPart(*impl_->archive, *index, impl_->limits.maxSheetBytes, impl_->limits);
    SheetHandler handler;
    const auto restart = [&] {
        handler = SheetHandler{};
        handler.book = impl_.get();
        handler.sheetName = std::string(sheet);
    };
    restart();
    const bool scanner = readPart(bytes, handler, restart, part);
    const auto& extent = handler.extent;
    if (extent.rows * extent.columns > impl_->limits.maxGridCells)
        handler.fail(IoErrorKind::TooLarge, std::to_string(extent.rows) + "行×" + std::to_string(extent.columns) +
                                                "列超过" + std::to_string(impl_->limits.maxGridCells) +
                                                "个单元格的上限");
    impl_->keepScanned(part, std::move(bytes.whole), scanner);
    return extent;
}

void Workbook::readRows(std::string_view sheet, const SheetExtent& extent,
                        const std::function<void(const Row&)>& onRow) const {
    const auto& part = impl_->sheetPart(sheet);
    const auto index = impl_->archive->find(part);
    if (!index) throw XlsxError(IoErrorKind::Damaged, "工作表" + inQuotes(sheet) + "的内容（" + part + "）缺失");
    SheetHandler handler;
    handler.book = impl_.get();
    handler.sheetName = std::string(sheet);
    handler.onRow = &onRow;
    handler.row.cells.resize(extent.columns);
    const auto scanned = impl_->takeScanned(part);
    PartBytes bytes;
    bytes.whole = scanned.bytes;
    if (!bytes.whole) bytes = openPart(*impl_->archive, *index, impl_->limits.maxSheetBytes, impl_->limits);
    if (bytes.whole && scanned.scanner) {
        // The scanner read these very bytes in scan, so it reads them again
        // to the end; rows already handed over could not be taken back.
        try {
            InMemoryScanner(bytes.whole->view()).run(handler);
        } catch (const LeftToStreamingParser&) {
            throw XlsxError(IoErrorKind::Damaged, inQuotes(part) + "的XML格式错误");
        }
        return;
    }
    streamPart(bytes, handler, part);
}

std::vector<Row> Workbook::readAll(std::string_view sheet) const {
    const auto extent = scan(sheet);
    std::vector<Row> rows;
    readRows(sheet, extent, [&](const Row& row) { rows.push_back(row); });
    return rows;
}

}  // namespace tarnel::io::xlsx
