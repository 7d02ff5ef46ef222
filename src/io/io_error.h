#pragma once
// Typed failures of everything that reads or writes outside files. Each carries
// a Chinese message meant for the user.

#include <string>

namespace tarnel::io {

enum class IoErrorKind {
    NotFound,       ///< the file does not exist
    Unreadable,     ///< the file cannot be opened or read
    BadFormat,      ///< the file is not of the expected format
    Damaged,        ///< the file is of the right kind but broken
    WriteFailed,    ///< a copy or write did not complete
    TooLarge,       ///< the file or a part of it is over a size limit
};

struct IoError {
    IoErrorKind kind;
    std::string message;  ///< Chinese, shown to the user as is
};

}  // namespace tarnel::io
