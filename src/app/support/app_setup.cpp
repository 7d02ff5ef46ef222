#include "app_setup.h"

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
        const bool loaded = std::any_of(dirs.begin(), dirs.end(), [&](const QString& dir) { return tr->load(name, dir); });
        if (loaded) QCoreApplication::installTranslator(tr);
        else delete tr;
    }
}

void setUpApplication(QGuiApplication& app) {
    setApplicationNames();
    QGuiApplication::setApplicationDisplayName("Tarnel排盘");
    QQuickStyle::setStyle("Material");

    // The only locale is Chinese; Qt's own texts of its standard controls
    // (dialog buttons, pickers) come from its zh_CN translations.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installQtTranslations(app);

    // With LANG=C.UTF-8 fontconfig would pick the Japanese CJK face for Han
    // characters; name the simplified Chinese face explicitly.
    QFont font("Noto Sans CJK SC");
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
}

}  // namespace tarnel::app
