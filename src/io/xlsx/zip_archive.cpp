/*
 * Opens a zip archive through libzip, from memory or from a file, and streams its entries under
 * fixed bounds. Both constructors end in checkEntries(), which limits the number of entries. A
 * caller turns a name into an index with find(), then passes it to open() or readAll(). open()
 * judges the archive's recorded sizes before any data is unpacked, and Entry::read() then holds
 * the real data to the recorded size. libzip failures in opening or reading become XlsxError
 * through failOpen() and failEntry().
 */
#include "io/xlsx/zip_archive.h"

#include <zip.h>

#include <cstdio>

namespace tarnel::io::xlsx {

namespace {

// Entries below this size are not held to the ratio bound: tiny parts of
// repeated markup compress far better than data and cost nothing to expand.
constexpr std::uint64_t kRatioFloorBytes = 1ull << 20;

// Counts in units of 1024 * 1024 with one decimal, so 1572864 bytes give "1.5 MB".
std::string megabytes(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

[[noreturn]] void failOpen(int code) {
    switch (code) {
    case ZIP_ER_NOZIP: throw XlsxError(IoErrorKind::BadFormat, "不是Excel工作簿（.xlsx）文件");
    case ZIP_ER_INCONS:
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF: throw XlsxError(IoErrorKind::Damaged, "文件不完整或已损坏");
    case ZIP_ER_NOENT: throw XlsxError(IoErrorKind::NotFound, "文件不存在");
    case ZIP_ER_MEMORY: throw XlsxError(IoErrorKind::TooLarge, "内存不足，无法读取文件");
    default: throw XlsxError(IoErrorKind::Unreadable, "无法读取文件");
    }
}

// Serves both opening and reading an entry, since a wrong checksum or broken data may only show
// once bytes are unpacked. Codes not listed count as damage.
[[noreturn]] void failEntry(int code, const std::string& name) {
    switch (code) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP: throw XlsxError(IoErrorKind::BadFormat, "工作簿已加密，请先取消密码保护后另存为.xlsx");
    case ZIP_ER_COMPNOTSUPP: throw XlsxError(IoErrorKind::BadFormat, "“" + name + "”使用了不支持的压缩方式");
    case ZIP_ER_CRC: throw XlsxError(IoErrorKind::Damaged, "“" + name + "”校验失败，文件已损坏");
    case ZIP_ER_MEMORY: throw XlsxError(IoErrorKind::TooLarge, "内存不足，无法读取“" + name + "”");
    default: throw XlsxError(IoErrorKind::Damaged, "“" + name + "”无法解压，文件不完整或已损坏");
    }
}

}  // namespace

// `bytes` must not be null. The size is read from bytes_, not from the moved-from parameter, which
// works because bytes_ is declared before archiveBytes_ in the class.
ZipArchive::ZipArchive(std::shared_ptr<const std::string> bytes, const Limits& limits)
    : bytes_(std::move(bytes)), archiveBytes_(bytes_->size()), limits_(limits) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; bytes_ owns it and must live as long as archive_.
    zip_source_t* source = zip_source_buffer_create(bytes_->data(), bytes_->size(), 0, &error);
    if (source == nullptr) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        failOpen(code);
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and it must not be freed here.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        failOpen(code);
    }
    zip_error_fini(&error);
    checkEntries();
}

ZipArchive::ZipArchive(const std::filesystem::path& file, const Limits& limits) : limits_(limits) {
    std::error_code ec;
    // Kept because open() compares each entry's compressed size with it.
    archiveBytes_ = std::filesystem::file_size(file, ec);
    if (ec) throw XlsxError(IoErrorKind::Unreadable, "无法读取文件");
    int code = 0;
    archive_ = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (archive_ == nullptr) failOpen(code);
    checkEntries();
}

ZipArchive::~ZipArchive() {
    // Closes the archive without writing anything back. An Entry holds only a raw libzip handle,
    // so it must be destroyed before its archive.
    if (archive_ != nullptr) zip_discard(archive_);
}

void ZipArchive::checkEntries() {
    const auto count = zip_get_num_entries(archive_, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits_.maxEntries) {
        // The constructor does not finish, so the destructor will not run.
        zip_discard(archive_);
        archive_ = nullptr;
        if (count < 0) throw XlsxError(IoErrorKind::Damaged, "文件不完整或已损坏");
        throw XlsxError(IoErrorKind::TooLarge, "压缩包内文件过多（" + std::to_string(count) + "个，最多" +
                                                   std::to_string(limits_.maxEntries) + "个）");
    }
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view name) const {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    // libzip needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    auto index = zip_name_locate(archive_, key.c_str(), 0);
    if (index < 0) index = zip_name_locate(archive_, key.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

std::unique_ptr<ZipArchive::Entry> ZipArchive::open(std::uint64_t index, std::uint64_t maxBytes) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, index, 0, &st) != 0) throw XlsxError(IoErrorKind::Damaged, "文件不完整或已损坏");
    const std::string name = (st.valid & ZIP_STAT_NAME) != 0 && st.name != nullptr ? st.name : "?";
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && st.encryption_method != ZIP_EM_NONE)
        throw XlsxError(IoErrorKind::BadFormat, "工作簿已加密，请先取消密码保护后另存为.xlsx");
    if ((st.valid & ZIP_STAT_SIZE) == 0) throw XlsxError(IoErrorKind::Damaged, "“" + name + "”大小未知，文件已损坏");
    // A size equal to the bound still passes.
    if (st.size > maxBytes)
        throw XlsxError(IoErrorKind::TooLarge,
                        "“" + name + "”解压后有" + megabytes(st.size) + "，超过上限" + megabytes(maxBytes));
    // A compressed size beyond the archive's own is a lie that would defeat the ratio bound.
    if ((st.valid & ZIP_STAT_COMP_SIZE) == 0 || st.comp_size > archiveBytes_)
        throw XlsxError(IoErrorKind::Damaged, "“" + name + "”的压缩大小与文件不符，文件已损坏");
    if (st.size > kRatioFloorBytes) {
        // A recorded compressed size of 0 counts as 1 to avoid dividing by zero: 2 MiB from 0
        // bytes gives a ratio of 2097152.
        const double ratio = static_cast<double>(st.size) / static_cast<double>(st.comp_size == 0 ? 1 : st.comp_size);
        if (ratio > limits_.maxCompressionRatio)
            throw XlsxError(IoErrorKind::TooLarge, "“" + name + "”的压缩比异常（" +
                                                       std::to_string(static_cast<long long>(ratio)) +
                                                       "倍），疑似压缩炸弹，已拒绝读取");
    }
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (file == nullptr) failEntry(zip_error_code_zip(zip_get_error(archive_)), name);
    // Entry's constructor is private and open to ZipArchive as a friend, so std::make_unique could
    // not call it.
    return std::unique_ptr<Entry>(new Entry(file, name, st.size));
}

ZipArchive::Entry::~Entry() { zip_fclose(file_); }

std::size_t ZipArchive::Entry::read(char* buffer, std::size_t size) {
    const auto n = zip_fread(file_, buffer, size);
    if (n < 0) failEntry(zip_error_code_zip(zip_file_get_error(file_)), name_);
    read_ += static_cast<std::uint64_t>(n);
    if (read_ > size_) throw XlsxError(IoErrorKind::Damaged, "“" + name_ + "”的实际大小与记录不符，文件已损坏");
    // Zero bytes mean the end only if a non-empty buffer was offered. With 100 bytes recorded and
    // 60 delivered, the next read returns 0 and throws here, so a caller must read until 0 to
    // learn that an entry is complete.
    if (n == 0 && size > 0 && read_ != size_)
        throw XlsxError(IoErrorKind::Damaged, "“" + name_ + "”不完整，文件已损坏");
    return static_cast<std::size_t>(n);
}

std::string ZipArchive::readAll(std::uint64_t index, std::uint64_t maxBytes) const {
    auto entry = open(index, maxBytes);
    // Grown as the data arrives, not sized from the declared size up front:
    // a crafted header may declare megabytes that never come.
    std::string out;
    // The loop ends at the 0 that read() returns once the full recorded size has arrived; a short
    // or damaged entry throws instead, and no partial text is returned.
    char buffer[64 * 1024];
    while (const auto n = entry->read(buffer, sizeof buffer)) out.append(buffer, n);
    return out;
}

}  // namespace tarnel::io::xlsx
