// The in-memory scanner of plain XML parts, alone and through the workbook
// reader: it reads what spreadsheet programs write, leaves everything else to
// the streaming parser, and a workbook reads the same — rows, or the refusal
// and its message — whichever of the two reads its parts.

#include "io/xlsx/xml_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "io/xlsx/xlsx_reader.h"
#include "io_test_util.h"

namespace tarnel::io::xlsx {
namespace {

using namespace tarnel::io::testing;

/// Writes the calls it gets as text: <name a=v>, [text], </name>.
struct Recorder {
    std::string out;
    void start(std::string_view name, const Attributes& attrs) {
        out.append("<").append(name);
        for (std::size_t i = 0; i < attrs.count; ++i)
            out.append(" ").append(attrs.list[i].name).append("=").append(attrs.list[i].value);
        out += ">";
    }
    void end(std::string_view name) { out.append("</").append(name).append(">"); }
    void text(std::string_view s) {
        // Pieces are joined: the scanner may cut text where the streaming parser does not.
        if (!out.empty() && out.back() == ']') {
            out.pop_back();
            out.append(s).append("]");
        } else {
            out.append("[").append(s).append("]");
        }
    }
};

/// What the scanner made of `xml`; nothing when it left the part to the streaming parser.
std::optional<std::string> scanned(std::string_view xml) {
    Recorder recorder;
    try {
        InMemoryScanner(xml).run(recorder);
    } catch (const LeftToStreamingParser&) {
        return std::nullopt;
    }
    return recorder.out;
}

std::string nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return open + close;
}

struct ScannerRow {
    const char* name;
    std::string xml;
    std::optional<std::string> calls;  ///< nothing: left to the streaming parser
};

class Scanner : public ::testing::TestWithParam<ScannerRow> {};

TEST_P(Scanner, ReadsPlainXmlAndLeavesTheRest) {
    const auto& row = GetParam();
    EXPECT_EQ(scanned(row.xml), row.calls) << row.xml;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, Scanner,
    ::testing::Values(
        // What it reads.
        ScannerRow{"Cells",
                   R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                   "\n<x:sheetData><row r=\"1\"><c r=\"A1\" s=\"2\" t='s'><v>0</v></c><c/></row></x:sheetData>",
                   "<sheetData><row r=1><c r=A1 s=2 t=s><v>[0]</v></c><c></c></row></sheetData>"},
        ScannerRow{"NoDeclarationBomAndBlanks", "\xEF\xBB\xBF  <a\n b = \"1\"\t/>\n ", "<a b=1></a>"},
        ScannerRow{"Entities", "<t>a&amp;b&lt;&gt;&quot;&apos;&#233;&#x4E2D;&#x1F600;</t>",
                   "<t>[a&b<>\"'\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80]</t>"},
        ScannerRow{"ChineseTextAndLineFeeds", "<t>丙寅\n甲子\t></t>", "<t>[丙寅\n甲子\t>]</t>"},
        ScannerRow{"LowerCaseEncoding", R"(<?xml version="1.0" encoding="utf-8"?><a/>)", "<a></a>"},
        // What it leaves: rare well-formed forms...
        ScannerRow{"Comment", "<a><!-- note --></a>", std::nullopt},
        ScannerRow{"Cdata", "<a><![CDATA[x]]></a>", std::nullopt},
        ScannerRow{"ProcessingInstruction", "<a><?pi x?></a>", std::nullopt},
        ScannerRow{"CarriageReturn", "<a>x\r\ny</a>", std::nullopt},
        ScannerRow{"EntityInAttribute", R"(<a b="&amp;"/>)", std::nullopt},
        ScannerRow{"OtherEncoding", R"(<?xml version="1.0" encoding="ISO-8859-1"?><a/>)", std::nullopt},
        ScannerRow{"NonAsciiName", "<表/>", std::nullopt}, ScannerRow{"DeepNesting", nested(300), std::nullopt},
        // ... and everything malformed or hostile.
        ScannerRow{"Doctype", R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY x "y">]><a>&x;</a>)", std::nullopt},
        ScannerRow{"UndeclaredEntity", "<a>&x;</a>", std::nullopt},
        ScannerRow{"BareAmpersand", "<a>a & b</a>", std::nullopt},
        ScannerRow{"MismatchedTag", "<a><b></a></b>", std::nullopt}, ScannerRow{"Unclosed", "<a><b></b>", std::nullopt},
        ScannerRow{"Empty", "", std::nullopt}, ScannerRow{"TwoRoots", "<a/><b/>", std::nullopt},
        ScannerRow{"TextOutsideRoot", "x<a/>", std::nullopt},
        ScannerRow{"RepeatedAttribute", R"(<a b="1" b="2"/>)", std::nullopt},
        ScannerRow{"AttributesWithoutSpace", R"(<a b="1"c="2"/>)", std::nullopt},
        ScannerRow{"UnquotedAttribute", "<a b=1/>", std::nullopt},
        ScannerRow{"LessThanInAttribute", R"(<a b="<"/>)", std::nullopt},
        ScannerRow{"CdataEndInText", "<a>]]></a>", std::nullopt},
        ScannerRow{"ControlCharacter", std::string("<a>\x01</a>"), std::nullopt},
        ScannerRow{"ForbiddenCharacterReference", "<a>&#1;</a>", std::nullopt},
        ScannerRow{"InvalidUtf8", "<a>\xC3\x28</a>", std::nullopt},
        ScannerRow{"OverlongUtf8", "<a>\xC0\xAF</a>", std::nullopt},
        ScannerRow{"EncodedSurrogate", "<a>\xED\xA0\x80</a>", std::nullopt},
        ScannerRow{"TruncatedUtf8", "<a>\xE4\xB8", std::nullopt},
        ScannerRow{"DeclarationNotFirst", R"( <?xml version="1.0"?><a/>)", std::nullopt},
        ScannerRow{"BadVersion", R"(<?xml version="2.0"?><a/>)", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

/// A part that ends right after a tag while elements are still open must be
/// left to the streaming parser without a look past its last byte. The part
/// is the start of a longer buffer whose next bytes would close it: a scanner
/// that read on would hand the handler an element beyond the part before it
/// gave up. The part is also copied into a heap block of exactly its size, so
/// that the sanitizer build sees any read past it.
TEST(ScannerBounds, PartEndingAfterATagIsNotReadBeyond) {
    struct Cut {
        const char* name;
        std::string buffer;
        std::size_t partBytes;
        std::string callsBeforeLeaving;
    };
    const Cut cuts[] = {
        {"AfterEmptyElement", "<a><b/></a>", 7, "<a><b></b>"},
        {"AfterEndTag", "<a><b></b></a>", 10, "<a><b></b>"},
        {"AfterStartTag", "<a><b></b></a>", 3, "<a>"},
        {"AfterDeclarationAndStartTag", "<?xml version=\"1.0\"?><a></a>", 24, "<a>"},
    };
    for (const auto& cut : cuts) {
        ASSERT_LT(cut.partBytes, cut.buffer.size()) << cut.name;
        Recorder recorder;
        EXPECT_THROW(InMemoryScanner(std::string_view(cut.buffer).substr(0, cut.partBytes)).run(recorder),
                     LeftToStreamingParser)
            << cut.name;
        EXPECT_EQ(recorder.out, cut.callsBeforeLeaving) << cut.name;
        const auto exact = std::make_unique<char[]>(cut.partBytes);
        std::memcpy(exact.get(), cut.buffer.data(), cut.partBytes);
        EXPECT_EQ(scanned(std::string_view(exact.get(), cut.partBytes)), std::nullopt) << cut.name;
        // The whole buffer is plain XML the scanner reads.
        EXPECT_NE(scanned(cut.buffer), std::nullopt) << cut.name;
    }
}

// --- the same workbook through both readers -----------------------------------

/// Every sheet's rows as text, or the refusal: what a reader made of the file.
std::string outcome(const std::string& bytes, std::uint64_t inMemoryPartBytes) {
    Limits limits;
    limits.inMemoryPartBytes = inMemoryPartBytes;
    std::string out;
    try {
        const auto workbook = Workbook::fromBytes(bytes, limits);
        for (const auto& sheet : workbook.sheetNames()) {
            for (const auto& row : workbook.readAll(sheet)) {
                out.append("row ").append(std::to_string(row.index)).append(":");
                for (const auto& cell : row.cells) {
                    if (!cell) {
                        out += " -";
                        continue;
                    }
                    for (const auto& field : {std::to_string(static_cast<int>(cell->kind)), std::string(cell->text),
                                              std::to_string(cell->number), std::to_string(cell->integer),
                                              std::to_string(cell->boolean), cell->dateTime.toIso(), cell->cachedValue})
                        out.append(field).append("|");
                    out += " ";
                }
                out += "\n";
            }
        }
    } catch (const XlsxError& e) {
        out.append("refused ").append(std::to_string(static_cast<int>(e.kind()))).append(": ").append(e.what());
    }
    return out;
}

const std::string kStyles =
    R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="20"/></cellXfs></styleSheet>)";

/// A sheet with every kind of cell, shared strings and styles.
MiniWorkbook everyKind(std::string sheetData) {
    MiniWorkbook book;
    book.sheetData = std::move(sheetData);
    book.sharedStrings =
        R"(<si><t xml:space="preserve"> 丙寅 </t></si><si><r><t>甲</t></r><r><t>子</t></r><rPh><t>x</t></rPh></si>)";
    book.styles = kStyles;
    return book;
}

const std::string kEveryKind =
    R"(<row r="1" spans="1:9"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" s="1"><v>45052</v></c>)"
    R"(<c r="D1" s="2"><v>0.378472222222222</v></c><c r="E1"><v>120</v></c><c r="F1"><v>116.4</v></c>)"
    R"(<c r="G1" t="b"><v>1</v></c><c r="H1" t="e"><v>#DIV/0!</v></c><c r="I1"><f>SUM(E1:F1)</f><v>236.4</v></c></row>)"
    R"(<row r="3"><c r="B3" t="inlineStr"><is><t>问&amp;答_x000D_</t></is></c><c r="C3" t="str"><v>x</v></c>)"
    R"(<c r="D3" t="d"><v>2023-05-06T09:05:00</v></c><c r="D3"><v>7</v></c><c r="E3"/><c r="K3" t="inlineStr"><is><t></t></is></c></row>)";

struct SameRow {
    const char* name;
    std::function<std::string()> bytes;
};

class BothReaders : public ::testing::TestWithParam<SameRow> {};

TEST_P(BothReaders, ReadTheWorkbookAlike) {
    const auto bytes = GetParam().bytes();
    const auto streamed = outcome(bytes, 0);
    EXPECT_FALSE(streamed.empty());
    EXPECT_EQ(outcome(bytes, Limits{}.inMemoryPartBytes), streamed);
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, BothReaders,
    ::testing::Values(
        SameRow{"EveryKind", [] { return everyKind(kEveryKind).bytes(); }},
        SameRow{"EveryKindWithComments", [] { return everyKind("<!-- a -->" + kEveryKind + "<!-- b -->").bytes(); }},
        SameRow{"CdataAndCarriageReturns",
                [] {
                    return everyKind(R"(<row><c t="inlineStr"><is><t><![CDATA[<x>]]>a&#13;b)"
                                     "\r\n"
                                     "c</t></is></c></row>)")
                        .bytes();
                }},
        SameRow{"MalformedAfterRows", [] { return everyKind(kEveryKind + "<row><c><v>1</v></row>").bytes(); }},
        SameRow{"SharedStringIndexOutOfRange", [] { return everyKind(R"(<row><c t="s"><v>2</v></c></row>)").bytes(); }},
        SameRow{"BadNumberAfterGoodRows",
                [] { return everyKind(kEveryKind + R"(<row r="9"><c><v>1x</v></c></row>)").bytes(); }},
        SameRow{"DoctypeInSheet",
                [] {
                    return makeZip(withEntry(
                        everyKind("").entries(),
                        {"xl/worksheets/sheet1.xml",
                         R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY e "x">]><worksheet><sheetData/></worksheet>)"}));
                }},
        SameRow{"UndeclaredEntityInSharedStrings",
                [] {
                    auto book = everyKind(kEveryKind);
                    book.sharedStrings = "<si><t>&nbsp;</t></si><si><t>b</t></si>";
                    return book.bytes();
                }},
        SameRow{"BrokenUtf8InSharedStrings",
                [] {
                    auto book = everyKind(kEveryKind);
                    book.sharedStrings = "<si><t>\xE4\xB8</t></si><si><t>b</t></si>";
                    return book.bytes();
                }}),
    [](const auto& row) { return std::string(row.param.name); });

/// A workbook of `count` sheets "s1", "s2", … each holding `rows` rows of text and numbers.
std::string manySheets(int count, int rows) {
    MiniWorkbook book;
    auto entries = book.entries();
    const std::string relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string sheets, rels;
    for (int i = 1; i <= count; ++i) {
        const auto n = std::to_string(i);
        sheets += R"(<sheet name="s)" + n + R"(" sheetId=")" + n + R"(" r:id="rId)" + n + R"("/>)";
        rels += R"(<Relationship Id="rId)" + n + R"(" Type=")" + relType + R"(worksheet" Target="worksheets/sheet)" +
                n + R"(.xml"/>)";
        std::string data;
        for (int r = 1; r <= rows; ++r)
            data += R"(<row r=")" + std::to_string(r) + R"("><c r="A)" + std::to_string(r) +
                    R"(" t="inlineStr"><is><t>表)" + n + "第" + std::to_string(r) + R"(行</t></is></c><c r="C)" +
                    std::to_string(r) + R"("><v>)" + std::to_string(i * 1000 + r) + ".5</v></c></row>";
        entries = withEntry(
            entries, {"xl/worksheets/sheet" + n + ".xml",
                      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                          data + "</sheetData></worksheet>"});
    }
    entries = withEntry(
        entries,
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)" +
             sheets + "</sheets></workbook>"});
    entries =
        withEntry(entries, {"xl/_rels/workbook.xml.rels",
                            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                                rels + "</Relationships>"});
    return makeZip(entries);
}

TEST(BothReaders, AgreeWhenScannedSheetsAreNotAllKept) {
    // Sheets read whole are kept from scan to readRows only within a budget
    // (three parts' worth); the others are inflated again for readRows. Every
    // sheet is scanned first, as the import does, then read; and a sheet may
    // be read by a workbook object that never scanned it.
    const auto bytes = manySheets(6, 14);
    Limits small;
    small.inMemoryPartBytes = 2048;  // each sheet here is about 1.5 KB: four of the six are kept
    Limits streamed;
    streamed.inMemoryPartBytes = 0;
    const auto scanner = Workbook::fromBytes(bytes, small);
    const auto reference = Workbook::fromBytes(bytes, streamed);
    ASSERT_EQ(scanner.sheetNames().size(), 6u);
    std::vector<SheetExtent> extents;
    for (const auto& sheet : scanner.sheetNames()) extents.push_back(scanner.scan(sheet));
    const auto text = [](const std::vector<Row>& rows) {
        std::string out;
        for (const auto& row : rows)
            out.append(std::to_string(row.index)).append(row.cells[0]->text).append(row.cells[2]->text).append(";");
        return out;
    };
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const auto& sheet = scanner.sheetNames()[i];
        std::vector<Row> rows, unscanned;
        scanner.readRows(sheet, extents[i], [&](const Row& row) { rows.push_back(row); });
        Workbook::fromBytes(bytes, small).readRows(sheet, extents[i], [&](const Row& row) {
            unscanned.push_back(row);
        });
        const auto expected = reference.readAll(sheet);
        ASSERT_EQ(expected.size(), 14u);
        EXPECT_EQ(extents[i].rows, 14u);
        EXPECT_EQ(text(rows), text(expected)) << sheet;
        EXPECT_EQ(text(unscanned), text(expected)) << sheet;
    }
}

/// Small damage anywhere in a sheet: one character replaced, dropped or
/// doubled. Both readers must agree on every variant, read or refused.
TEST(BothReaders, AgreeOnDamagedSheets) {
    const auto book = everyKind(kEveryKind);
    const auto entries = book.entries();
    std::string sheet;
    for (const auto& e : entries)
        if (e.name == book.sheetPart) sheet = e.data;
    ASSERT_FALSE(sheet.empty());
    static const std::string kReplacements[] = {
        "<",    ">",    "&",    "\"", "'", "/", " ", "=", "\r", std::string(1, '\0'),
        "\x01", "\xC3", "\xFF", "]",  "!", "?", ":", "x", "1",  "\xE4\xB8"};
    std::mt19937 random(20240615);  // fixed: the same variants every run
    int refused = 0, read = 0;
    for (int i = 0; i < 200; ++i) {
        auto damaged = sheet;
        const auto at = std::uniform_int_distribution<std::size_t>(0, damaged.size() - 1)(random);
        switch (i % 3) {
        case 0: damaged.replace(at, 1, kReplacements[random() % std::size(kReplacements)]); break;
        case 1: damaged.erase(at, 1); break;
        default: damaged.insert(at, 1, damaged[at]); break;
        }
        const auto bytes = makeZip(withEntry(entries, {book.sheetPart, damaged}));
        const auto streamed = outcome(bytes, 0);
        ASSERT_EQ(outcome(bytes, Limits{}.inMemoryPartBytes), streamed) << "variant " << i << ":\n" << damaged;
        (streamed.rfind("refused", 0) == 0 ? refused : read)++;
    }
    // The variants test both sides: some still read, some are refused.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace tarnel::io::xlsx
