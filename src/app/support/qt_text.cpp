/*
 * Converts text and lists between the standard library and Qt, taking std::string bytes as UTF-8
 * and keeping the order of lists.
 */
#include "support/qt_text.h"

namespace tarnel::app {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The size is passed along because a view need not end in a zero byte.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString qs(const std::optional<std::string>& s) { return s ? QString::fromStdString(*s) : QString(); }

QStringList qsList(const std::vector<std::string>& texts) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const auto& t : texts) out << QString::fromStdString(t);
    return out;
}

// Absent tags and an empty list both come out as an empty list.
QStringList tagList(const std::optional<std::vector<std::string>>& tags) {
    return tags ? qsList(*tags) : QStringList();
}

std::vector<std::string> stdList(const QStringList& texts) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(texts.size()));
    for (const auto& t : texts) out.push_back(t.toStdString());
    return out;
}

}  // namespace tarnel::app
