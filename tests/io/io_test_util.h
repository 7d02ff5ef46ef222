#pragma once
// Fixtures for the workbook tests, made by the tests themselves: real
// workbooks written with libxlsxwriter, and small hand-built archives for
// what a spreadsheet program would never write.

#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarnel::io::testing {

using tarnel::tests::TempDir;

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct ZipEntry {
    std::string name;
    std::string data;
    bool stored = false;  ///< without compression
};

/// A zip archive of the given entries, as bytes.
inline std::string makeZip(const std::vector<ZipEntry>& entries) {
    TempDir dir;
    const auto path = dir / "archive.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("zip_open failed");
    for (const auto& e : entries) {
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        const auto index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_OVERWRITE);
        if (index < 0) throw std::runtime_error("zip_file_add failed");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 9);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    return readBytes(path);
}

/// The parts of a one-sheet workbook around the given sheet XML. Parts may be
/// replaced or added by name afterwards.
struct MiniWorkbook {
    std::string sheetName = "hs1";
    std::string sheetData;  ///< the inside of <sheetData>
    std::string sharedStrings;  ///< the inside of <sst>, none when empty
    std::string styles;  ///< whole styles part, none when empty
    std::string workbookPr;  ///< e.g. R"(<workbookPr date1904="1"/>)"
    std::string sheetTarget = "worksheets/sheet1.xml";  ///< relationship target as written
    std::string sheetPart = "xl/worksheets/sheet1.xml";  ///< where the sheet is stored

    [[nodiscard]] std::vector<ZipEntry> entries() const {
        const std::string ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
        const std::string rns = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
        const std::string relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        std::vector<ZipEntry> out;
        out.push_back(
            {"[Content_Types].xml",
             R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"});
        out.push_back(
            {"_rels/.rels",
             R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
                 relType + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"});
        out.push_back({"xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8"?><workbook )" + ns + " " + rns + ">" +
                                              workbookPr + R"(<sheets><sheet name=")" + sheetName +
                                              R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)"});
        std::string rels =
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type=")" +
            relType + R"(worksheet" Target=")" + sheetTarget + R"("/>)";
        if (!sharedStrings.empty())
            rels += R"(<Relationship Id="rId2" Type=")" + relType + R"(sharedStrings" Target="sharedStrings.xml"/>)";
        if (!styles.empty()) rels += R"(<Relationship Id="rId3" Type=")" + relType + R"(styles" Target="styles.xml"/>)";
        rels += "</Relationships>";
        out.push_back({"xl/_rels/workbook.xml.rels", rels});
        out.push_back({sheetPart, R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )" + ns + "><sheetData>" +
                                      sheetData + "</sheetData></worksheet>"});
        if (!sharedStrings.empty())
            out.push_back({"xl/sharedStrings.xml",
                           R"(<?xml version="1.0" encoding="UTF-8"?><sst )" + ns + ">" + sharedStrings + "</sst>"});
        if (!styles.empty()) out.push_back({"xl/styles.xml", styles});
        return out;
    }
    [[nodiscard]] std::string bytes() const { return makeZip(entries()); }
};

/// Replaces (or adds) one entry.
inline std::vector<ZipEntry> withEntry(std::vector<ZipEntry> entries, ZipEntry entry) {
    for (auto& e : entries)
        if (e.name == entry.name) {
            e = std::move(entry);
            return entries;
        }
    entries.push_back(std::move(entry));
    return entries;
}

/// A workbook written by libxlsxwriter: `fill` writes its sheets.
inline void writeXlsx(const std::filesystem::path& file, const std::function<void(lxw_workbook*)>& fill) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (workbook == nullptr) throw std::runtime_error("workbook_new failed");
    fill(workbook);
    if (workbook_close(workbook) != LXW_NO_ERROR) throw std::runtime_error("workbook_close failed");
}

/// A number format by code, for date, time and number cells.
inline lxw_format* numberFormat(lxw_workbook* workbook, const char* code) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, code);
    return format;
}

inline lxw_datetime dateTime(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    return lxw_datetime{year, month, day, hour, minute, second};
}

}  // namespace tarnel::io::testing
