// A theme change that cannot be stored says why instead of failing silently.

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "database_client.h"
#include "theme.h"
#include "ui_test_support.h"

class ThemeFailureTest : public QObject {
    Q_OBJECT

private slots:
    void aFailedStoreIsSaid() {
        QTemporaryDir home;
        // The documents folder's place is taken by a file: no database opens.
        const auto blocked = std::filesystem::path(home.path().toStdString()) / "docs";
        std::ofstream(blocked) << "x";
        DatabaseClient client({blocked, blocked.parent_path() / "preferences.json"});
        Theme theme(&client);
        QSignalSpy failed(&theme, &Theme::updateFailed);
        theme.update(2);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("无法保存主题设置：")));
        QCOMPARE(theme.mode(), 0);
    }
};

TARNEL_VIEWMODEL_TEST_MAIN(ThemeFailureTest)

#include "tst_theme_failure.moc"
