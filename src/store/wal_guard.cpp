/*
 * Answers two questions about a database file without going through SQLite: who has it open, and
 * what its header and write-ahead log say. Connections of this process are counted in a shared set
 * behind a mutex; those of other processes are found by probing a lock on the "-shm" file. The log
 * is read frame by frame with the checksum carried along, stopping at the first frame that does
 * not fit. Ask isOpenHere before isOpenElsewhere, since the probe cannot see this process's own
 * locks.
 */
#include "store/wal_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

namespace tarnel::store::wal {

namespace fs = std::filesystem;

namespace {

std::mutex& openMutex() {
    static std::mutex m;
    return m;
}
// Holds one entry per open connection, so a file opened twice and closed once still counts as
// open. Touch it only with openMutex() held.
std::multiset<std::string>& openFiles() {
    static std::multiset<std::string> files;
    return files;
}

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The log's running checksum (SQLite's walChecksumBytes): pairs of 32-bit
// words in the byte order the magic number names, added with a Fibonacci-like
// weighting. `n` is a multiple of 8.
void checksum(bool bigEndian, const unsigned char* data, std::size_t n, std::uint32_t& s1, std::uint32_t& s2) {
    // s1 and s2 come in with the sum so far, which lets a caller chain several ranges. Overflow
    // wraps at 32 bits, as the format expects.
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::uint32_t x0, x1;
        if (bigEndian) {
            x0 = be32(data + i);
            x1 = be32(data + i + 4);
        } else {
            x0 = std::uint32_t(data[i]) | (std::uint32_t(data[i + 1]) << 8) | (std::uint32_t(data[i + 2]) << 16) |
                 (std::uint32_t(data[i + 3]) << 24);
            x1 = std::uint32_t(data[i + 4]) | (std::uint32_t(data[i + 5]) << 8) | (std::uint32_t(data[i + 6]) << 16) |
                 (std::uint32_t(data[i + 7]) << 24);
        }
        // The order matters: s2 takes in the s1 just updated. From 0 and 0, the words 1 and 2 give
        // s1 = 1, s2 = 3; the same words again give 5 and 10.
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
}

// The magic numbers of a log header: the low bit names the checksum's byte order.
constexpr std::uint32_t kMagicLittle = 0x377f0682;
constexpr std::uint32_t kMagicBig = 0x377f0683;
constexpr std::uint32_t kFormatVersion = 3007000;
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
// The unix VFS's locks in the "-shm" file: eight lock bytes from 120, then
// the dead man switch every open connection holds shared.
constexpr off_t kDeadManSwitch = 128;

}  // namespace

// Different spellings of a path, symbolic links included, lead to one key, and the file need not
// exist yet. If resolving fails, the path serves as given.
std::string keyOf(const fs::path& file) {
    std::error_code ec;
    auto canonical = fs::weakly_canonical(file, ec);
    return (ec ? file : canonical).string();
}

void registerOpen(const std::string& key) {
    std::lock_guard lock(openMutex());
    openFiles().insert(key);
}

void unregisterOpen(const std::string& key) {
    std::lock_guard lock(openMutex());
    // Erasing by iterator removes a single entry; erasing by key would drop those of the other
    // connections too.
    if (const auto it = openFiles().find(key); it != openFiles().end()) openFiles().erase(it);
}

bool isOpenHere(const std::string& key) {
    std::lock_guard lock(openMutex());
    return openFiles().count(key) != 0;
}

// Call this only while this process has no connection to the file: closing any descriptor of the
// "-shm" file releases all POSIX locks the process holds on it.
bool isOpenElsewhere(const fs::path& file) {
    const auto shm = file.string() + "-shm";
    const int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;  // no index: no connection in WAL mode
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kDeadManSwitch;
    probe.l_len = 1;
    // F_GETLK only asks and takes no lock. The probe is for a write lock because a read lock would
    // not conflict with the shared locks it looks for.
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

namespace {
std::optional<std::array<unsigned char, 100>> databaseHeader(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 100> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
    static constexpr char kMagic[] = "SQLite format 3";
    // sizeof counts the closing zero byte, so all 16 bytes of the signature are compared.
    for (std::size_t i = 0; i < sizeof kMagic; ++i)
        if (header[i] != static_cast<unsigned char>(kMagic[i])) return std::nullopt;
    return header;
}
}  // namespace

std::optional<std::uint32_t> databasePageSize(const fs::path& file) {
    const auto header = databaseHeader(file);
    if (!header) return std::nullopt;
    // Big-endian: bytes 0x10 0x00 give 4096. 65536 does not fit in two bytes, hence the special
    // value.
    const std::uint32_t size = (std::uint32_t((*header)[16]) << 8) | (*header)[17];
    return size == 1 ? 65536u : size;
}

std::optional<std::uint32_t> databaseIdentity(const fs::path& file) {
    const auto header = databaseHeader(file);
    if (!header) return std::nullopt;
    return be32(header->data() + 68);
}

LogSummary readLog(const fs::path& log) {
    LogSummary out;
    std::ifstream in(log, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return out;
    const auto magic = be32(header.data());
    if (magic != kMagicLittle && magic != kMagicBig) return out;
    if (be32(header.data() + 4) != kFormatVersion) return out;
    const bool bigEndian = magic == kMagicBig;
    const std::uint32_t pageSize = be32(header.data() + 8);
    // A power of two shares no bit with the number below it, whereas 1000 & 999 is 992 and is
    // refused. The check also bounds the frame buffer allocated below.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return out;
    std::uint32_t s1 = 0, s2 = 0;
    // The header's sum covers its first 24 bytes; the last 8 store it. s1 and s2 are not reset
    // afterwards, as the first frame's sum continues from them.
    checksum(bigEndian, header.data(), 24, s1, s2);
    if (s1 != be32(header.data() + 24) || s2 != be32(header.data() + 28)) return out;
    out.headerValid = true;
    out.pageSize = pageSize;
    const std::uint32_t salt1 = be32(header.data() + 16), salt2 = be32(header.data() + 20);
    std::vector<unsigned char> frame(kFrameHeaderBytes + pageSize);
    std::uint64_t frames = 0;
    std::optional<std::uint32_t> identity;  // of the frames read so far
    while (in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
        // Other salts mark frames left from an earlier use of the log file, which end the valid
        // part.
        if (be32(frame.data()) == 0 || be32(frame.data() + 8) != salt1 || be32(frame.data() + 12) != salt2) break;
        // Only the page number and commit field of the frame header are summed, then the page; the
        // salts and the stored sum are left out.
        checksum(bigEndian, frame.data(), 8, s1, s2);
        checksum(bigEndian, frame.data() + kFrameHeaderBytes, pageSize, s1, s2);
        if (s1 != be32(frame.data() + 16) || s2 != be32(frame.data() + 20)) break;
        ++frames;
        if (be32(frame.data()) == 1) identity = be32(frame.data() + kFrameHeaderBytes + 68);
        // Results are published only here, so an unfinished transaction at the end does not count:
        // with a commit at frame 3 and two valid frames after it, committedFrames stays 3 and a
        // page 1 among those two leaves the identity alone.
        if (be32(frame.data() + 4) != 0) {  // a commit frame: what it ends is applied
            out.committedFrames = frames;
            out.identity = identity;
        }
    }
    return out;
}

}  // namespace tarnel::store::wal
