#include "app_info.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>

#include "theme.h"

AppInfo::AppInfo(QObject* parent) : QObject(parent) {}

QString AppInfo::version() const { return QCoreApplication::applicationVersion(); }
