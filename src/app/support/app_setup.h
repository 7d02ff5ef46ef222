#pragma once
// What the app and the UI tests set up before the QML engine starts: the
// Material style, the Chinese locale with Qt's own zh_CN translations, and the
// Chinese UI font.

class QCoreApplication;
class QGuiApplication;
class QQmlEngine;

namespace tarnel::app {

/// Organisation, application name and version (what --version prints).
void setApplicationNames();
/// Qt's zh_CN catalogues, from the installed tree's own copy or else Qt's,
/// parented to `app`.
void installQtTranslations(QCoreApplication& app);

/// Call after the QGuiApplication exists and before any QML is loaded; does
/// all of the above and sets the style, the locale and the font, and has
/// screen readers hear which controls are greyed (`installAccessibleStates`).
void setUpApplication(QGuiApplication& app);

}  // namespace tarnel::app
