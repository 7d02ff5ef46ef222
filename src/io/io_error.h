#pragma once
// Typed failures of everything that reads or writes outside files, and the
// one shape every operation of io answers in: a value or an IoError. Each
// error carries a Chinese message meant for the user.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tarnel::io {

enum class IoErrorKind {
    NotFound,  ///< the file does not exist
    Unreadable,  ///< the file cannot be opened or read
    BadFormat,  ///< the file is not of the expected format (for a restore: not an SQLite database)
    Damaged,  ///< the file is of the right kind but broken
    WriteFailed,  ///< a copy or write did not complete
    TooLarge,  ///< the file or a part of it is over a size limit
    WrongExtension,  ///< the chosen file's name does not end with the expected extension
    Foreign,  ///< a sound database that is not this program's
    NewerSchema,  ///< our database, written by a newer release of the program
    SameFile,  ///< the target is the open database itself
    BadTarget,  ///< the target exists and is not a regular file (a folder, a device, a link)
    Cancelled,  ///< the user stopped the operation before it changed anything
};

struct IoError {
    IoErrorKind kind;
    std::string message;  ///< Chinese, shown to the user as is

    /// True when the user's choice was refused (bad input), false when the
    /// system failed to write.
    [[nodiscard]] bool isRefusal() const { return kind != IoErrorKind::WriteFailed; }
};

/// The message of a kind without detail ("不是有效的数据库文件", …).
std::string kindMessage(IoErrorKind kind);

/// A value, or why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}  // NOLINT(google-explicit-constructor): a value is a result
    Result(IoError error) : v_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T& value() const { return std::get<0>(v_); }
    [[nodiscard]] T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    [[nodiscard]] const IoError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, IoError> v_;
};

/// Done, or why not.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(IoError error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const IoError& error() const { return *error_; }

private:
    std::optional<IoError> error_;
};

}  // namespace tarnel::io
