#pragma once
// Read-only access to the entries of a zip archive (libzip), with the size and
// compression-ratio bounds of the workbook reader applied before any entry is
// decompressed. Nothing is written to disk.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/xlsx/xlsx_reader.h"

struct zip;
struct zip_file;

namespace tarnel::io::xlsx {

class ZipArchive {
public:
    /// Opens an archive held in memory (kept alive by the archive).
    ZipArchive(std::shared_ptr<const std::string> bytes, const Limits& limits);
    /// Opens an archive file, reading it in place.
    ZipArchive(const std::filesystem::path& file, const Limits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    /// Index of an entry by its name (a leading "/" is ignored; the exact name
    /// first, then the name in any letter case); nothing when absent.
    [[nodiscard]] std::optional<std::uint64_t> find(std::string_view name) const;

    /// A streamed entry, checked against `maxBytes` and the ratio bound.
    class Entry {
    public:
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        /// Up to `size` bytes; 0 at the end. Raises XlsxError on damage.
        std::size_t read(char* buffer, std::size_t size);
        [[nodiscard]] std::uint64_t size() const { return size_; }

    private:
        friend class ZipArchive;
        Entry(zip_file* file, std::string name, std::uint64_t size)
            : file_(file), name_(std::move(name)), size_(size) {}
        zip_file* file_;
        std::string name_;
        std::uint64_t size_;
        std::uint64_t read_ = 0;
    };

    /// Opens an entry for streaming. `maxBytes` is the bound of its kind of part.
    [[nodiscard]] std::unique_ptr<Entry> open(std::uint64_t index, std::uint64_t maxBytes) const;
    /// Reads a whole entry into memory (for the small parts).
    [[nodiscard]] std::string readAll(std::uint64_t index, std::uint64_t maxBytes) const;

private:
    void checkEntries();
    std::shared_ptr<const std::string> bytes_;
    std::uint64_t archiveBytes_ = 0;
    zip* archive_ = nullptr;
    Limits limits_;
};

}  // namespace tarnel::io::xlsx
