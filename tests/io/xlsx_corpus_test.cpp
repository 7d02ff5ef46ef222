// Replays the fuzz target's corpus (fuzz/corpus) through the reader in the
// normal test run, without clang: every file either reads or is refused with
// XlsxError and a message; nothing else may happen.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "io/xlsx/xlsx_reader.h"
#include "io_test_util.h"

namespace tarnel::io::xlsx {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TARNEL_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";

// The seeds of make_seeds.py and whether each is a sound workbook. Files added
// later (inputs the fuzzer found worth keeping) only have to read or be refused.
const std::map<std::string, bool> kSeeds = {
    {"kinds.xlsx", true},
    {"inline_1904.xlsx", true},
    {"absolute_target.xlsx", true},
    {"doctype.xlsx", false},
    {"broken_xml.xlsx", false},
    {"bad_shared_index.xlsx", false},
    {"truncated.xlsx", false},
    {"not_a_zip.txt", false},
    {"compound.bin", false},
    // Found by the fuzzer: an entry declaring 16 MB from 4 GB of compressed data in a 2 KB file.
    {"lying_sizes.xlsx", false}};

TEST(XlsxCorpus, EveryFileReadsOrIsRefusedWithAMessage) {
    ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const auto name = entry.path().filename().string();
        const auto bytes = testing::readBytes(entry.path());
        bool read = false;
        try {
            const auto workbook = Workbook::fromBytes(bytes);
            for (const auto& sheet : workbook.sheetNames()) {
                const auto extent = workbook.scan(sheet);
                const auto rows = workbook.readAll(sheet);
                EXPECT_EQ(rows.size(), extent.rows) << name;
                for (const auto& row : rows) EXPECT_EQ(row.cells.size(), extent.columns) << name;
            }
            read = true;
        } catch (const XlsxError& e) {
            EXPECT_GT(std::string(e.what()).size(), 0u) << name;
        }
        const auto seed = kSeeds.find(name);
        if (seed != kSeeds.end()) {
            EXPECT_EQ(read, seed->second) << name << (seed->second ? " should read" : " should be refused");
        }
    }
    EXPECT_GE(files, static_cast<int>(kSeeds.size()));
}

TEST(XlsxCorpus, SeedsReadAsWritten) {
    const auto workbook = Workbook::fromBytes(testing::readBytes(kCorpus / "kinds.xlsx"));
    const auto rows = workbook.readAll("hs1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[1]->text, "丙寅 甲子");
    EXPECT_EQ(rows[1].cells[2]->kind, CellKind::time);
    EXPECT_EQ(rows[1].cells[2]->dateTime.toTimeString(), "09:05");
    EXPECT_EQ(rows[1].cells[3]->kind, CellKind::date) << "a custom 年月日 format";
    EXPECT_EQ(rows[1].cells[4]->kind, CellKind::time) << "elapsed hours";
}

}  // namespace
}  // namespace tarnel::io::xlsx
