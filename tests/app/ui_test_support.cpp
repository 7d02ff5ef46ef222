#include "ui_test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtGlobal>
#include <atomic>
#include <cstdio>

namespace tarnel::test {

namespace {
std::atomic<int> warnings{0};
QtMessageHandler previous = nullptr;

bool isQmlWarning(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (type != QtWarningMsg && type != QtCriticalMsg) return false;
    const QString category = ctx.category ? QString::fromLatin1(ctx.category) : QString();
    return category.startsWith("qt.qml") || category == "qml" || category == "js" || msg.contains(".qml:") ||
           msg.contains("qrc:/");
}

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (isQmlWarning(type, ctx, msg)) {
        ++warnings;
        std::fprintf(stderr, "QML WARNING (fails the test): %s\n", qPrintable(msg));
    }
    if (previous) previous(type, ctx, msg);
}
}  // namespace

QString prepareUiTestEnvironment() {
    static QTemporaryDir home;
    static QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TARNEL_HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    return home.path();
}

void failOnQmlWarnings() { previous = qInstallMessageHandler(handler); }

int qmlWarningCount() { return warnings.load(); }

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name && root->isVisible()) return root;
    for (auto* child : root->childItems()) {
        if (auto* found = findItem(child, name)) return found;
    }
    return nullptr;
}


}  // namespace tarnel::test
