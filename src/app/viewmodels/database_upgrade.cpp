#include "database_upgrade.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "store/database_client.h"
#include "theme.h"

namespace {
constexpr int kWindowAfterMs = 300;
}  // namespace

DatabaseUpgrade::DatabaseUpgrade(tarnel::store::DataPaths paths, bool dark, QObject* parent)
    : QObject(parent), paths_(std::move(paths)), dark_(dark) {}

QColor DatabaseUpgrade::accent() const {
    // Theme::primary of each mode; the theme itself waits for the database.
    return QColor(dark_ ? "#D0BCFF" : "#673AB7");
}

double DatabaseUpgrade::progress() const {
    return total_ > 0 ? static_cast<double>(done_) / static_cast<double>(total_) : 0.0;
}

QString DatabaseUpgrade::text() const {
    if (total_ <= 0) return QStringLiteral("正在升级数据库…");
    return QString::fromStdString(tarnel::store::migrationProgressText(done_, total_));
}

bool DatabaseUpgrade::start() {
    if (running_) return false;
    running_ = true;
    done_ = total_ = 0;
    emit runningChanged();
    emit progressChanged();
    QPointer<DatabaseUpgrade> self(this);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QString error = watcher->result();
        watcher->deleteLater();
        running_ = false;
        emit runningChanged();
        emit finished(error.isEmpty(), error);
    });
    watcher->setFuture(QtConcurrent::run([paths = paths_, self]() -> QString {
        std::int64_t shown = -1;
        const auto progress = [&](std::int64_t done, std::int64_t total) {
            const std::int64_t percent = total > 0 ? done * 100 / total : 100;
            if (percent == shown) return;
            shown = percent;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, done, total] {
                    if (!self || !self->running_) return;
                    self->done_ = done;
                    self->total_ = total;
                    emit self->progressChanged();
                },
                Qt::QueuedConnection);
        };
        try {
            // Opened and closed: the migration commits as the file opens.
            tarnel::store::openCurrentDatabase(paths, progress);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }));
    return true;
}

void DatabaseUpgrade::runAtStart(const tarnel::store::DataPaths& paths, int themeOverride) {
    if (!tarnel::store::currentDatabaseNeedsMigration(paths)) return;
    const bool dark = themeOverride == 2 || (themeOverride != 1 && SystemColorScheme().dark());
    DatabaseUpgrade upgrade(paths, dark);
    // An engine of its own: the window names nothing of the program's state
    // holders, which would open the database on this thread meanwhile.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("upgrade"), QVariant::fromValue(&upgrade)}});
    QEventLoop loop;
    connect(&upgrade, &DatabaseUpgrade::finished, &loop, &QEventLoop::quit);
    // A step with no records to work through ends at once: the window comes
    // only for a migration that takes a noticeable while.
    QTimer::singleShot(kWindowAfterMs, &loop, [&] {
        if (upgrade.running()) engine.load(QUrl(QStringLiteral("qrc:/Tarnel/qml/pages/UpgradeWindow.qml")));
    });
    upgrade.start();
    loop.exec();
}
