#include "store/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <vector>

#include "store/database.h"

namespace tarnel::store {

namespace fs = std::filesystem;

namespace {

struct Read {
    std::map<std::string, std::string> values;
    std::optional<std::string> problem;
};

std::string defaults(const fs::path& file, const std::string& why) {
    return "设置文件 " + file.string() + " " + why + "，已使用默认设置";
}

// Reads the file without ever waiting: opened non-blocking (a pipe with no
// writer would hold open() and read() for ever), then only a regular file of
// a sane size is read.
Read readFile(const fs::path& file) {
    Read out;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) out.problem = defaults(file, "无法读取");
        return out;
    }
    struct stat st {};
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        out.problem = defaults(file, "无法读取");
    } else if (S_ISDIR(st.st_mode)) {
        out.problem = defaults(file, "是文件夹");
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        out.problem = defaults(file, "不是普通文件");
        ok = false;
    } else if (static_cast<std::uint64_t>(st.st_size) > Preferences::kMaxBytes) {
        out.problem = defaults(file, "过大");
        ok = false;
    }
    if (ok) {
        char buf[4096];
        for (;;) {
            const auto n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.problem = defaults(file, "无法读取");
                ok = false;
                break;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
            if (bytes.size() > Preferences::kMaxBytes) {
                out.problem = defaults(file, "过大");
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) return out;
    const auto j = nlohmann::json::parse(bytes, nullptr, false);
    if (!j.is_object()) {
        out.problem = defaults(file, "已损坏（不是有效的设置内容）");
        return out;
    }
    for (const auto& [k, v] : j.items()) {
        if (v.is_string()) out.values[k] = v.get<std::string>();
    }
    return out;
}

// An exclusive lock for as long as it lives, on the folder that holds the
// file: every writer of the file opens that folder, and a lock on it leaves
// no lock file of its own beside the preferences.
class FileLock {
public:
    explicit FileLock(const fs::path& file) {
        const auto dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) throw StoreError("无法保存设置：无法打开文件夹 " + dir.string());
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                throw StoreError("无法保存设置：无法锁定 " + dir.string());
            }
        }
    }
    ~FileLock() { ::close(fd_); }  // closing releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    auto read = readFile(file_);
    values_ = std::move(read.values);
    problem_ = std::move(read.problem);
}

std::optional<std::string> Preferences::getString(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Preferences::setString(const std::string& key, const std::string& value) {
    const auto fail = [&](const std::string& why) {
        throw StoreError("无法保存设置：" + why + "（" + file_.string() + "）");
    };
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    FileLock lock(file_);
    // What another writer stored meanwhile is kept: only this key changes.
    auto current = readFile(file_);
    std::error_code se;
    const auto status = fs::symlink_status(file_, se);
    if (fs::is_directory(status)) fail("该位置是文件夹");
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status)) fail("该位置不是普通文件");
    if (!current.problem) values_ = std::move(current.values);
    values_[key] = value;

    // A name of its own for every writer: a shared temporary name lets one
    // writer rename another's half-written file into place.
    std::string pattern = file_.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail("无法创建临时文件");
    const std::string tmp(name.data());
    const std::string text = nlohmann::json(values_).dump(2);
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const auto n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        fail("写入失败，磁盘可能已满");
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        fail("无法替换设置文件");
    }
    problem_.reset();
}

}  // namespace tarnel::store
