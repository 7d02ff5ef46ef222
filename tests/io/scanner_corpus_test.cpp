// Replays the structure-aware fuzz target's corpus (fuzz/scanner_corpus) in
// the normal test run: each input, packed into a well-formed workbook, reads
// alike through the in-memory scanner and the streaming parser.

#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/scanner_agreement.h"
#include "io_test_util.h"

namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TARNEL_TEST_DATA) / ".." / ".." / "fuzz" / "scanner_corpus";

TEST(ScannerCorpus, BothReadersAgreeOnEveryInput) {
    ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << kCorpus;
    int files = 0, read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const auto input = tarnel::io::testing::readBytes(entry.path());
        const auto differ = tarnel::fuzz::disagreement(input);
        EXPECT_FALSE(differ) << entry.path().filename() << "\nscanner:\n"
                             << (differ ? differ->first : "") << "\nstreaming parser:\n"
                             << (differ ? differ->second : "");
        const auto parts = tarnel::fuzz::splitInput(input);
        if (tarnel::fuzz::outcome(tarnel::fuzz::packWorkbook(parts), 0).rfind("refused", 0) != 0) ++read;
    }
    // The seeds hold sheets that read and sheets that are refused.
    EXPECT_GE(files, 6);
    EXPECT_GT(read, 0);
    EXPECT_LT(read, files);
}

}  // namespace
