#pragma once
// What the app and the UI tests set up before the QML engine starts: the
// Material style, the Chinese locale with Qt's own zh_CN translations, and the
// Chinese UI font.

class QGuiApplication;
class QQmlEngine;

namespace tarnel::app {

/// Call after the QGuiApplication exists and before any QML is loaded.
void setUpApplication(QGuiApplication& app);

}  // namespace tarnel::app
