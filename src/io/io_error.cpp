#include "io/io_error.h"

#include "store/data_paths.h"

namespace tarnel::io {

std::string kindMessage(IoErrorKind kind) {
    switch (kind) {
    case IoErrorKind::NotFound: return "文件不存在";
    case IoErrorKind::Unreadable: return "无法读取文件";
    case IoErrorKind::BadFormat: return "不是有效的数据库文件";
    case IoErrorKind::Damaged: return "数据库文件已损坏";
    case IoErrorKind::WriteFailed: return "写入文件失败";
    case IoErrorKind::TooLarge: return "文件过大";
    case IoErrorKind::WrongExtension: return std::string("请选择") + store::kDatabaseExtension + "格式的文件";
    case IoErrorKind::Foreign: return "不是本程序的数据库";
    case IoErrorKind::NewerSchema: return "由更新版本的程序创建";
    case IoErrorKind::SameFile: return "不能覆盖正在使用的数据库文件";
    case IoErrorKind::BadTarget: return "只能备份到普通文件或新文件名";
    case IoErrorKind::Cancelled: return "已取消，没有改动任何记录";
    }
    return "未知错误";
}

}  // namespace tarnel::io
