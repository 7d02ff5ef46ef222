#include "app_setup.h"

#include "accessible_state.h"

#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickStyle>
#include <QTranslator>
#include <algorithm>

namespace tarnel::app {

void setApplicationNames() {
    QCoreApplication::setOrganizationName("tarnel");
    QCoreApplication::setApplicationName("tarnel");
    QCoreApplication::setApplicationVersion(TARNEL_VERSION);
}

void installQtTranslations(QCoreApplication& app) {
    // An installed program carries its own copy of the catalogues in
    // ../share/tarnel/translations beside itself; a build run from its build
    // folder (or a Qt whose copy is missing there) uses Qt's.
    const QStringList dirs = {QCoreApplication::applicationDirPath() + "/../share/tarnel/translations",
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const char* name : {"qtbase_zh_CN", "qtdeclarative_zh_CN"}) {
        auto* tr = new QTranslator(&app);
        const bool loaded =
            std::any_of(dirs.begin(), dirs.end(), [&](const QString& dir) { return tr->load(name, dir); });
        if (loaded)
            QCoreApplication::installTranslator(tr);
        else
            delete tr;
    }
}

namespace {

// Qt 6.4's own Chinese catalogues leave the texts of Qt Quick's fallback file
// dialog untranslated ("File name", "Filter" of its QML files, whose
// translation context is the file's name): this supplies them, after Qt's
// catalogues, so a desktop without a native dialog still sees Chinese.
class QuickDialogTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    [[nodiscard]] bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        struct Entry {
            const char* context;
            const char* source;
            const char16_t* text;
        };
        static constexpr Entry kTexts[] = {
            {"FileDialog", "File name", u"文件名"},
            {"FileDialog", "Filter", u"文件类型"},
            {"FolderDialog", "Folder", u"文件夹"},
            {"MessageDialog", "Show Details...", u"显示详细信息…"},
            {"MessageDialog", "Hide Details...", u"隐藏详细信息…"},
        };
        for (const Entry& e : kTexts) {
            if (qstrcmp(context, e.context) == 0 && qstrcmp(source, e.source) == 0) return QString::fromUtf16(e.text);
        }
        return {};
    }
};

}  // namespace

void setUpApplication(QGuiApplication& app) {
    setApplicationNames();
    QGuiApplication::setApplicationDisplayName("Tarnel排盘");
    QQuickStyle::setStyle("Material");
    installAccessibleStates();

    // The only locale is Chinese; Qt's own texts of its standard controls
    // (dialog buttons, pickers) come from its zh_CN translations.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installQtTranslations(app);
    QCoreApplication::installTranslator(new QuickDialogTranslator(&app));

    // With LANG=C.UTF-8 fontconfig would pick the Japanese CJK face for Han
    // characters; name the simplified Chinese face explicitly.
    QFont font("Noto Sans CJK SC");
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
}

}  // namespace tarnel::app
