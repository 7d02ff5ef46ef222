#include "io/io_error.h"

namespace tarnel::io {

std::string describe(IoErrorKind kind) {
    switch (kind) {
        case IoErrorKind::NotFound: return "文件不存在";
        case IoErrorKind::Unreadable: return "无法读取文件";
        case IoErrorKind::BadFormat: return "文件格式不正确";
        case IoErrorKind::Damaged: return "文件已损坏";
        case IoErrorKind::WriteFailed: return "写入文件失败";
        case IoErrorKind::TooLarge: return "文件过大";
    }
    return "未知错误";
}

}  // namespace tarnel::io
