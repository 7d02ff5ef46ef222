#pragma once
// What the structure-aware fuzz target checks, shared with the test that
// replays its corpus in the normal run: mutated XML is packed as the sheet
// and the shared strings of a well-formed workbook archive (so a mutation is
// never lost to a zip checksum, as with byte-level mutation of whole files),
// the workbook is read once by the in-memory scanner and once by the
// streaming parser, and both must give the same rows or the same refusal.

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/xlsx/xlsx_reader.h"
#include "io/xlsx/xml_scanner.h"

namespace tarnel::fuzz {

/// The input: the sheet's XML, then optionally a NUL byte and the shared strings' XML.
struct Parts {
    std::string_view sheet;
    std::string_view sharedStrings;  ///< empty: the workbook has none
};

inline Parts splitInput(std::string_view input) {
    const auto nul = input.find('\0');
    if (nul == std::string_view::npos) return {input, {}};
    return {input.substr(0, nul), input.substr(nul + 1)};
}

/// A workbook archive in memory with `parts` as its sheet "hs1" and shared strings.
inline std::string packWorkbook(const Parts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (source == nullptr) throw std::runtime_error("zip_source_buffer_create");
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        throw std::runtime_error("zip_open_from_source");
    }
    zip_source_keep(source);
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::vector<std::pair<std::string, std::string>> entries = {
        {"[Content_Types].xml", R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
             rel + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r=")" +
                                rel.substr(0, rel.size() - 1) +
                                R"("><sheets><sheet name="hs1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
             rel + R"(worksheet" Target="worksheets/sheet1.xml"/>)" +
             (parts.sharedStrings.empty()
                  ? std::string()
                  : R"(<Relationship Id="rId2" Type=")" + rel + R"(sharedStrings" Target="sharedStrings.xml"/>)") +
             "</Relationships>"},
        {"xl/worksheets/sheet1.xml", std::string(parts.sheet)},
    };
    if (!parts.sharedStrings.empty()) entries.emplace_back("xl/sharedStrings.xml", std::string(parts.sharedStrings));
    for (const auto& [name, data] : entries) {
        zip_source_t* entry = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (entry == nullptr || zip_file_add(archive, name.c_str(), entry, ZIP_FL_OVERWRITE) < 0) {
            if (entry) zip_source_free(entry);
            zip_discard(archive);
            zip_source_free(source);
            throw std::runtime_error("zip_file_add");
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(source);
        throw std::runtime_error("zip_close");
    }
    std::string bytes;
    if (zip_source_open(source) == 0) {
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_source_read(source, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
        zip_source_close(source);
    }
    zip_source_free(source);
    return bytes;
}

/// Every row of every sheet as text, or the refusal: what one reader made of the archive.
inline std::string outcome(const std::string& archive, std::uint64_t inMemoryPartBytes) {
    using namespace tarnel::io::xlsx;
    Limits limits;
    limits.inMemoryPartBytes = inMemoryPartBytes;
    std::string out;
    try {
        const auto workbook = Workbook::fromBytes(archive, limits);
        for (const auto& sheet : workbook.sheetNames()) {
            for (const auto& row : workbook.readAll(sheet)) {
                out += "row " + std::to_string(row.index) + ":";
                for (const auto& cell : row.cells) {
                    if (!cell) {
                        out += " -";
                        continue;
                    }
                    out += " " + std::to_string(static_cast<int>(cell->kind)) + "|" + std::string(cell->text) + "|" +
                           std::to_string(cell->number) + "|" + cell->dateTime.toIso() + "|" + cell->cachedValue;
                }
                out += "\n";
            }
        }
    } catch (const XlsxError& e) {
        out = "refused " + std::to_string(static_cast<int>(e.kind())) + ": " + e.what();
    }
    return out;
}

/// Handler that only counts: the scanner run alone, on a heap block of
/// exactly the part's size, so that the sanitizers see any read past it.
struct Counter {
    std::size_t calls = 0;
    void start(std::string_view, const tarnel::io::xlsx::Attributes&) { ++calls; }
    void end(std::string_view) { ++calls; }
    void text(std::string_view) { ++calls; }
};

inline void scanAlone(std::string_view part) {
    std::vector<char> exact(part.begin(), part.end());
    Counter counter;
    try {
        tarnel::io::xlsx::InMemoryScanner(std::string_view(exact.data(), exact.size())).run(counter);
    } catch (const tarnel::io::xlsx::LeftToStreamingParser&) {}
}

/// The check: both readers agree. Returns the two outcomes when they do not.
inline std::optional<std::pair<std::string, std::string>> disagreement(std::string_view input) {
    const auto parts = splitInput(input);
    scanAlone(parts.sheet);
    scanAlone(parts.sharedStrings);
    const auto archive = packWorkbook(parts);
    auto scanned = outcome(archive, tarnel::io::xlsx::Limits{}.inMemoryPartBytes);
    auto streamed = outcome(archive, 0);
    if (scanned == streamed) return std::nullopt;
    return std::pair{std::move(scanned), std::move(streamed)};
}

}  // namespace tarnel::fuzz
