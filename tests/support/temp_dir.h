#pragma once
// A fresh temporary folder for one test, removed with everything in it when the
// object goes out of scope, also when the test fails half-way. Header-only and
// free of any test framework, so GoogleTest and Qt Test files share it (a Qt
// test takes QString::fromStdString(dir.str())).

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tarnel::tests {

class TempDir {
public:
    /// Creates <system temp>/<prefix>-<random>; the name is new, never one
    /// another test (or another run at the same time) already holds.
    explicit TempDir(std::string_view prefix = "tarnel-test") : path(create(prefix)) {}
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, created empty.
    const std::filesystem::path path;

    [[nodiscard]] std::string str() const { return path.string(); }
    /// A path inside the folder (not created).
    [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& child) const { return path / child; }

private:
    static std::filesystem::path create(std::string_view prefix) {
        namespace fs = std::filesystem;
        std::random_device rd;
        const fs::path base = fs::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / (std::string(prefix) + "-" + std::to_string(rd()) + "-" + std::to_string(rd()));
            std::error_code ec;
            if (fs::create_directory(candidate, ec)) return candidate;  // false when it already exists
        }
        throw std::runtime_error("cannot create a temporary folder in " + base.string());
    }
};

}  // namespace tarnel::tests
