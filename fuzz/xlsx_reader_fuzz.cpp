// libFuzzer target: any bytes through the workbook reader. Every sheet is
// scanned and read; the only acceptable failure is XlsxError (a refusal with a
// message). A crash, a leak, a sanitizer report or any other exception is a bug.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/xlsx/xlsx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarnel::io::xlsx;
    try {
        const auto workbook = Workbook::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& sheet : workbook.sheetNames()) {
            const auto extent = workbook.scan(sheet);
            std::uint64_t rows = 0;
            workbook.readRows(sheet, extent, [&](const Row& row) {
                ++rows;
                if (row.cells.size() != extent.columns) __builtin_trap();  // rows are as wide as the used columns
            });
            if (rows != extent.rows) __builtin_trap();  // the second pass sees what the first counted
        }
    } catch (const XlsxError&) {
        // refused with a message: fine
    }
    return 0;
}
