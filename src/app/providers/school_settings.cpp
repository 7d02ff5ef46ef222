/*
 * Reads the style choices and the two boundary limits from the preferences file, hands them to QML
 * as lists and maps, and writes changes back. Choices and limits are separate JSON entries with a
 * change signal each, so a damaged entry leaves the other one readable. Every setter of choices
 * ends in save, which writes the file before it touches the member and signals; a failed write
 * therefore leaves the values in use as they were. reload takes in both entries again and signals
 * only what differs.
 */
#include "school_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "store/database.h"
#include "store/preferences.h"
#include "support/qt_text.h"

namespace school = tarnel::school;
using tarnel::app::qs;
using tarnel::store::kSchoolKey;
using tarnel::store::Preferences;

namespace {

/// The preferences entry of the boundary chip's limits.
constexpr const char* kLimitsKey = "boundaryLimits";

// The stored object read key by key: a key or value this release does not know
// (written by a later one, or by hand) is passed over, and the others still
// count, rather than the whole entry falling back to the defaults.
school::School readStored(const std::filesystem::path& file) {
    school::School out;
    std::optional<std::string> text;
    try {
        text = Preferences(file).getString(kSchoolKey);
    } catch (const std::exception&) {
        // Not a readable file (a folder in its place): the defaults.
    }
    if (!text) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(*text));
    if (!doc.isObject()) return out;
    const QJsonObject object = doc.object();
    // Choices are laid one by one over the defaults, so a key absent from the entry keeps its
    // default.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) continue;
        try {
            // A refused pair throws before the assignment, so the choices taken so far stay in
            // out.
            out = school::withChoice(out, it.key().toStdString(), it.value().toString().toStdString());
        } catch (const school::SchoolError&) {}
    }
    return out;
}

// The fixed description of one key, without its current choice.
QVariantMap describe(const school::SchoolKey& k) {
    QVariantList choices;
    QStringList labels;
    for (std::size_t i = 0; i < k.choices.size(); ++i) {
        const auto& c = k.choices[i];
        // A key's first choice is its default; keys() relies on the same rule when it compares an
        // index with 0.
        const bool isDefault = i == 0;
        choices.push_back(QVariantMap{{"value", qs(c.value)}, {"name", qs(c.name)}, {"isDefault", isDefault}});
        labels << (isDefault ? qs(c.name) + QStringLiteral("（默认）") : qs(c.name));
    }
    return QVariantMap{{"key", qs(k.key)},
                       {"title", qs(k.title)},
                       {"changes", qs(k.changes)},
                       {"labels", labels},
                       {"choices", choices}};
}

// A value that is not among the choices gives 0, the default's place, so the caller has a place to
// show without checking.
int indexOf(const school::SchoolKey& k, std::string_view value) {
    for (std::size_t i = 0; i < k.choices.size(); ++i) {
        if (k.choices[i].value == value) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

// file_ is declared before school_ in the class, so the moved path is already in place when
// readStored reads it.
SchoolSettings::SchoolSettings(std::filesystem::path preferencesFile, QObject* parent)
    : QObject(parent), file_(std::move(preferencesFile)), school_(readStored(file_)) {
    readLimits();
}

void SchoolSettings::readLimits() {
    // Starts from the defaults, not from the limits in use, so a reload after the entry was
    // removed goes back to 30 and 10.
    int minutes = 30, shortMinutes = 10;
    try {
        if (const auto text = Preferences(file_).getString(kLimitsKey)) {
            const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
            // Each limit on its own: one out of range (written by hand) leaves that one at its default.
            const auto take = [&](const char* key, int& into) {
                // A missing or non-numeric value becomes -1 and fails the range test. With
                // {"minutes":500,"shortMinutes":5} the 500 exceeds 120, so the result is 30 and 5.
                const int v = o.value(QLatin1String(key)).toInt(-1);
                if (v >= 1 && v <= maxBoundaryMinutes()) into = v;
            };
            take("minutes", minutes);
            take("shortMinutes", shortMinutes);
        }
    } catch (const std::exception&) {
        // Not a readable file: the defaults.
    }
    if (minutes == boundaryMinutes_ && shortMinutes == shortBoundaryMinutes_) return;
    boundaryMinutes_ = minutes;
    shortBoundaryMinutes_ = shortMinutes;
    emit boundaryLimitsChanged();
}

bool SchoolSettings::setBoundaryLimits(int minutes, int shortMinutes) {
    // Both limits are checked before anything is stored: 45 and 0 are refused as a pair, and the
    // 45 is not taken alone.
    for (const int v : {minutes, shortMinutes}) {
        if (v < 1 || v > maxBoundaryMinutes()) {
            emit messageRequested(QStringLiteral("边界提醒的范围应在 1 到 %1 分钟之间").arg(maxBoundaryMinutes()));
            return false;
        }
    }
    if (minutes == boundaryMinutes_ && shortMinutes == shortBoundaryMinutes_) return true;
    try {
        Preferences prefs(file_);
        const QJsonObject o{{"minutes", minutes}, {"shortMinutes", shortMinutes}};
        prefs.setString(kLimitsKey, QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString());
    } catch (const tarnel::store::StoreError& e) {
        emit messageRequested(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception&) {
        emit messageRequested(QStringLiteral("无法保存设置：") + QString::fromStdString(file_.string()));
        return false;
    }
    boundaryMinutes_ = minutes;
    shortBoundaryMinutes_ = shortMinutes;
    emit boundaryLimitsChanged();
    return true;
}

QVariantList SchoolSettings::keys() const {
    QVariantList out;
    for (const auto& k : school::schoolKeys()) {
        const std::string_view current = school::choiceOf(school_, k.key);
        const int currentIndex = indexOf(k, current);
        QVariantMap entry = describe(k);
        entry.insert("current", qs(current));
        entry.insert("currentIndex", currentIndex);
        entry.insert("isDefault", currentIndex == 0);
        out.push_back(entry);
    }
    return out;
}

QVariantList SchoolSettings::sections() const {
    // Keys come grouped by kind in the core's order (八字, 奇门, 六爻).
    struct Kind {
        school::ChartKind kind;
        const char* title;
    };
    static constexpr Kind kKinds[] = {
        {school::ChartKind::bazi, "八字"}, {school::ChartKind::qimen, "奇门遁甲"}, {school::ChartKind::liuyao, "六爻"}};
    QVariantList out;
    for (const auto& kind : kKinds) {
        QVariantList keys;
        for (const auto* k : school::keysOf(kind.kind)) keys.push_back(describe(*k));
        // A kind without keys gets no section, so no title stands over an empty group.
        if (!keys.isEmpty()) out.push_back(QVariantMap{{"title", QString::fromUtf8(kind.title)}, {"keys", keys}});
    }
    return out;
}

QVariantMap SchoolSettings::currentIndexes() const {
    QVariantMap out;
    for (const auto& k : school::schoolKeys()) out.insert(qs(k.key), indexOf(k, school::choiceOf(school_, k.key)));
    return out;
}

QString SchoolSettings::summary() const {
    const auto names = school::differenceNames(school_);
    if (names.empty()) return QStringLiteral("全部为默认流派");
    QStringList parts;
    for (const auto& n : names) parts << QString::fromStdString(n);
    // arg fills in the count before the names are appended, so a percent sign in a name is never
    // taken for a placeholder. Two names A and B give "已自定义 2 项：A，B".
    return QStringLiteral("已自定义 %1 项：").arg(names.size()) + parts.join(QStringLiteral("，"));
}

bool SchoolSettings::setChoice(const QString& key, const QString& value) {
    school::School next;
    try {
        // withChoice returns a changed copy; school_ stays untouched until save has written it.
        next = school::withChoice(school_, key.toStdString(), value.toStdString());
    } catch (const school::SchoolError& e) {
        emit messageRequested(QString::fromUtf8(e.what()));
        return false;
    }
    return save(next);
}

bool SchoolSettings::setChoiceIndex(const QString& key, int index) {
    for (const auto& k : school::schoolKeys()) {
        if (qs(k.key) != key) continue;
        // A known key with a place outside its choices leaves the loop here and gets the same
        // message as an unknown key.
        if (index < 0 || index >= static_cast<int>(k.choices.size())) break;
        return setChoice(key, qs(k.choices[static_cast<std::size_t>(index)].value));
    }
    // Places count from 0 in the code but from 1 in the message, so index 4 is shown as 第 5 项.
    emit messageRequested(QStringLiteral("没有这个流派选项：") + key + QStringLiteral(" 第 %1 项").arg(index + 1));
    return false;
}

bool SchoolSettings::resetAll() { return save(school::School{}); }

void SchoolSettings::reload() {
    // The limits must be read before the comparison below, which returns early when the choices
    // are unchanged and would otherwise skip them.
    readLimits();
    const school::School stored = readStored(file_);
    if (stored == school_) return;
    school_ = stored;
    emit choicesChanged();
}

bool SchoolSettings::save(const school::School& next) {
    // An unchanged choice counts as success without a write or a signal; resetAll on default
    // settings ends here.
    if (next == school_) return true;
    try {
        // A fresh read first: other parts of the program keep their own
        // entries in the same file, and those must survive this write.
        Preferences prefs(file_);
        prefs.setString(kSchoolKey, school::toJsonText(next));
    } catch (const tarnel::store::StoreError& e) {
        emit messageRequested(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception&) {
        // The file could not even be read (a folder in its place).
        emit messageRequested(QStringLiteral("无法保存设置：") + QString::fromStdString(file_.string()));
        return false;
    }
    school_ = next;
    emit choicesChanged();
    return true;
}
