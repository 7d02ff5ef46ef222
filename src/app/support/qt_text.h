#pragma once
// The few conversions between the core's UTF-8 texts and Qt's strings that
// every view model needs, written once.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::app {

/// UTF-8 text as a QString.
QString qs(const std::string& s);
QString qs(std::string_view s);
/// An absent text is the empty string.
QString qs(const std::optional<std::string>& s);

/// Texts for QML: a string list (empty when absent).
QStringList qsList(const std::vector<std::string>& texts);
QStringList tagList(const std::optional<std::vector<std::string>>& tags);
/// The other way: a QML string list as UTF-8 texts.
std::vector<std::string> stdList(const QStringList& texts);

}  // namespace tarnel::app
