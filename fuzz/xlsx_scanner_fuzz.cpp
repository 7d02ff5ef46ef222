// libFuzzer target, structure-aware: the input is a sheet's XML (and, after
// a NUL byte, the shared strings' XML), packed into a well-formed workbook
// archive, so every mutation reaches the XML readers. The in-memory scanner
// and the streaming parser must read it alike: the same rows or the same
// refusal. A disagreement, a crash or a sanitizer report is a bug.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "scanner_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto differ = tarnel::fuzz::disagreement(input)) {
        std::fprintf(stderr, "scanner:\n%s\nstreaming parser:\n%s\n", differ->first.c_str(), differ->second.c_str());
        __builtin_trap();
    }
    return 0;
}
