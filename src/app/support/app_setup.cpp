#include "app_setup.h"

#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickStyle>
#include <QTranslator>

namespace tarnel::app {

void setUpApplication(QGuiApplication& app) {
    QCoreApplication::setOrganizationName("tarnel");
    QCoreApplication::setApplicationName("tarnel");
    QCoreApplication::setApplicationVersion(TARNEL_VERSION);
    QGuiApplication::setApplicationDisplayName("Tarnel排盘");
    QQuickStyle::setStyle("Material");

    // The only locale is Chinese; Qt's own texts of its standard controls
    // (dialog buttons, pickers) come from its zh_CN translations.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    for (const char* name : {"qtbase_zh_CN", "qtdeclarative_zh_CN"}) {
        auto* tr = new QTranslator(&app);
        if (tr->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) QCoreApplication::installTranslator(tr);
        else delete tr;
    }

    // With LANG=C.UTF-8 fontconfig would pick the Japanese CJK face for Han
    // characters; name the simplified Chinese face explicitly.
    QFont font("Noto Sans CJK SC");
    font.setStyleHint(QFont::SansSerif);
    QGuiApplication::setFont(font);
}

}  // namespace tarnel::app
