// The personal page through its QML items, in the real window: the theme
// items move the check mark and switch the palette (and the choice survives a
// restart); cancelling either file dialog changes and shows nothing; a backup
// from the page holds every record; a restore switches every list and count
// to the restored records, and a refused file changes nothing; the about
// section's version line, privacy page and QR code page.
//
// The file dialogs are driven as the user's choice arrives: their
// `selectedFile` is set and `accepted` emitted, or `reject()` called.

#include <QAccessible>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "about_section.h"
#include "app_setup.h"
#include "bazi_list.h"
#include "data_manager.h"
#include "database_client.h"
#include "liuyao_list.h"
#include "qimen_list.h"
#include "qr_code.h"
#include "record_count.h"
#include "store/database.h"
#include "store/database_client.h"
#include "theme.h"
#include "ui_test_support.h"

using tarnel::test::chooseFile;
using tarnel::test::findItem;
using tarnel::test::readFile;
using namespace tarnel::store;

// Works the personal page of the real window, mostly by pressing its items through the
// accessibility interface, and checks the outcome in the singletons, the message bar and the files
// on disk. One record added during setup is the base that the cancel and backup slots count on;
// the restore slot then moves the app to new database files, so the order of the slots matters.
// "Nothing changed" is proved by comparing the bytes of the home folder before and after. Files
// made by the test go to a separate temporary folder, so they do not disturb that comparison.
Q_IMPORT_QML_PLUGIN(TarnelPlugin)

namespace {

// Names and bytes of every file of a folder: "nothing changed" is equality.
QMap<QString, QByteArray> folderState(const QString& dir) {
    // Keyed by file name, so two snapshots are equal whatever order the folder listing has. Hidden
    // files count too; subfolders are not entered.
    QMap<QString, QByteArray> out;
    for (const auto& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        // SQLite's shared-memory index changes with every read of the open database.
        if (info.fileName().endsWith("-shm")) continue;
        // The whole content is kept, so a rewrite that leaves a file's size unchanged is still
        // noticed.
        out[info.fileName()] = readFile(info.filePath());
    }
    return out;
}

/// A database file of our own with `n` records of every kind.
QString makeBackup(const QString& dir, const QString& name, int n) {
    const QString path = dir + "/" + name;
    Database db(path.toStdString());
    for (int i = 0; i < n; ++i) {
        db.store(Qimen(1000 + i).withQuestion("备份奇门" + std::to_string(i)));
        db.store(Bazi(1000 + i).withName("备份八字" + std::to_string(i)));
        Liuyao::Fields l;
        l.question = "备份六爻" + std::to_string(i);
        l.zhuaGua = "乾为天";
        l.yaoList = std::vector<YaoType>(6, YaoType::shaoyang);
        db.store(Liuyao(l));
    }
    return path;
}

/// Catches what Qt.openUrlExternally hands the desktop for file addresses.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept as a list so that a test can see whether an address was handed over once or more often.
    QList<QUrl> opened;
public slots:
    // Has to stay a slot taking a QUrl: QDesktopServices::setUrlHandler finds it at run time by
    // the name "open" given as a string.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

class MinePageTest : public tarnel::test::MainWindowTest {
    Q_OBJECT

    QString home_;
    // Holds backups, refused files and the saved picture. Placed in the app's home folder they
    // would show up in folderState and break the comparisons there.
    QTemporaryDir outside_;

    QQuickItem* page() const { return findItem(window_->contentItem(), "page3"); }
    // The message bar belongs to this page. The image page has a bar of its own, which the last
    // test reads separately.
    QObject* messages() const { return page()->property("messages").value<QObject*>(); }
    QString messageText() const { return messages()->property("text").toString(); }
    bool messageShowing() const { return messages()->property("showing").toBool(); }

    // Names the missing item in the log before returning null, as a bare failure further on would
    // not say which name was wrong.
    QQuickItem* item(const QString& name) const {
        auto* found = findItem(page(), name);
        if (!found) qWarning("no item %s", qPrintable(name));
        return found;
    }
    /// The trailing mark of a row is shown (the check of the current theme).
    bool marked(const QString& name) const { return findItem(item(name), "trailing")->opacity() > 0.5; }

    // Called before a step that expects a message or expects none, so that one still showing from
    // an earlier step is not taken for its result. It waits until the bar has really gone.
    void clearMessages() {
        QMetaObject::invokeMethod(messages(), "clear");
        QTRY_VERIFY(!messageShowing());
    }

    // The counters and the lists are separate objects that must agree after a change of database.
    // The checks poll because the new numbers may arrive later than the call that caused them.
    // Mind the argument order: liuyao, bazi, qimen.
    void expectCounts(int liuyao, int bazi, int qimen) {
        QTRY_COMPARE(LiuyaoCount::instance()->value(), liuyao);
        QTRY_COMPARE(BaziCount::instance()->value(), bazi);
        QTRY_COMPARE(QimenCount::instance()->value(), qimen);
        QTRY_COMPARE(LiuyaoList::instance()->count(), liuyao);
        QTRY_COMPARE(BaziList::instance()->count(), bazi);
        QTRY_COMPARE(QimenList::instance()->count(), qimen);
    }

private slots:
    void initTestCase() {
        // The home folder comes from the environment; an empty value would make the later folder
        // comparisons meaningless, so the test stops here.
        home_ = qEnvironmentVariable("TARNEL_HOME");
        QVERIFY(!home_.isEmpty());
        QVERIFY(outside_.isValid());
        QVERIFY(loadWindow());
        window_->property("navigation").value<QObject*>()->setProperty("currentIndex", 3);
        QTRY_VERIFY(page() != nullptr);
        // A record of every kind in the database the app opened.
        QimenList::instance()->add(Qimen(5).withQuestion("本机奇门"));
        // From here on the base is one qimen record and none of the other two kinds. The cancel
        // test expects exactly this, and the backup test looks for that one record in the copy.
        expectCounts(0, 0, 1);
    }

    void layoutAndTexts() {
        QCOMPARE(findItem(window_->contentItem(), "mineBar") != nullptr, true);
        const QStringList order = {"backupItem",  "restoreItem", "excelImportItem", "schoolItem",
                                   "themeItem0",  "themeItem1",  "themeItem2",      "wechatItem",
                                   "privacyItem", "updateItem",  "dedication"};
        qreal lastY = -1;
        for (const auto& name : order) {
            auto* it = item(name);
            QVERIFY2(it, qPrintable(name));
            const qreal y = it->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(y > lastY, qPrintable(name + " is out of order"));
            lastY = y;
        }
        const QList<QPair<QString, QString>> texts = {
            {"backupItem", "数据备份"}, {"restoreItem", "数据库文件导入"}, {"excelImportItem", "Excel文件导入"},
            {"schoolItem", "排盘流派"}, {"themeItem0", "跟随系统"},        {"themeItem1", "浅色模式"},
            {"themeItem2", "深色模式"}, {"wechatItem", "微信公众号"},      {"privacyItem", "隐私政策"},
            {"updateItem", "检查更新"}};
        for (const auto& [name, text] : texts) QCOMPARE(item(name)->property("text").toString(), text);
        QCOMPARE(item("backupItem")->property("subtitle").toString(), QString("备份文件可在其它设备导入"));
        QCOMPARE(item("restoreItem")->property("subtitle").toString(), QString("导入备份的文件"));
        QCOMPARE(item("excelImportItem")->property("subtitle").toString(), QString("导入特定格式的Excel文件"));
        QVERIFY(tarnel::test::unnamedControls(window_).isEmpty());
    }

    void versionLine_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("both") << "0.1.0"
                              << "412"
                              << "v0.1.0(412)";
        QTest::newRow("no build number") << "0.1.0"
                                         << ""
                                         << "v0.1.0";
        QTest::newRow("no version") << ""
                                    << "412"
                                    << "v";
    }
    void versionLine() {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, text);
        QCOMPARE(formatVersionText(version, build), text);
    }

    void versionFromTheBuild() {
        // The build number is the checkout's commit count or the build date.
        QVERIFY2(QRegularExpression("^[0-9]+$").match(AboutSection::buildNumber()).hasMatch(),
                 qPrintable(AboutSection::buildNumber()));
        const QString expected = "v" + QCoreApplication::applicationVersion() + "(" + AboutSection::buildNumber() + ")";
        // Ties the running application's version to the one set by the build, so the subtitle
        // below is not merely compared with itself.
        QCOMPARE(QCoreApplication::applicationVersion(), QString(TARNEL_VERSION));
        QCOMPARE(item("updateItem")->property("subtitle").toString(), expected);
    }

    void themeItemsMoveTheCheckAndThePalette() {
        // Mode 2 is dark, mode 1 light and mode 0 follows the system, which is light here. The
        // round ends on 2 because a dark palette under a light system cannot come from following
        // the system, so the restart check shows that the choice was stored.
        struct Step {
            int mode;
            bool dark;
        };
        // The tests run with the system scheme light (TARNEL_SYSTEM_DARK=0).
        for (const Step s : {Step{2, true}, Step{1, false}, Step{0, false}, Step{2, true}}) {
            QVERIFY(tarnel::test::pressAccessibly(item(QString("themeItem%1").arg(s.mode))));
            QTRY_COMPARE(Theme::instance()->mode(), s.mode);
            QCOMPARE(Theme::instance()->isDarkMode(), s.dark);
            QCOMPARE(Theme::instance()->background(), QColor(s.dark ? "#1D1B20" : "#F7F2FA"));
            // Goes through the three items, so the check must be on the chosen one and gone from
            // the other two.
            for (int m = 0; m < 3; ++m) QCOMPARE(marked(QString("themeItem%1").arg(m)), m == s.mode);
            // The page itself draws with the new palette.
            QCOMPARE(page()->property("background").value<QQuickItem*>()->property("color").value<QColor>(),
                     Theme::instance()->background());
        }
        // The choice is stored: a second start over the same folder reads it.
        DatabaseClient again(appDataPaths());
        // A second Theme over its own client stands for the next start of the app. It must read
        // the mode from storage, since it shares no object with the running instance.
        Theme restarted(&again);
        QTRY_VERIFY(restarted.loaded());
        QCOMPARE(restarted.mode(), 2);
        QVERIFY(restarted.isDarkMode());
        // Leaves light mode stored for the slots that follow.
        QVERIFY(tarnel::test::pressAccessibly(item("themeItem1")));
        QTRY_COMPARE(Theme::instance()->mode(), 1);
    }

    void cancellingEitherDialogChangesNothing() {
        clearMessages();
        const auto before = folderState(home_);
        const QString current = DatabaseClient::instance()->databaseName();
        for (const char* name : {"backupItem", "restoreItem"}) {
            QVERIFY(tarnel::test::pressAccessibly(item(name)));
            auto* dialog =
                page()->property(QByteArray(name) == "backupItem" ? "backupDialog" : "restoreDialog").value<QObject*>();
            QTRY_VERIFY(dialog->property("visible").toBool());
            QMetaObject::invokeMethod(dialog, "reject");
            QTRY_VERIFY(!dialog->property("visible").toBool());
        }
        QVERIFY(tarnel::test::waitForFrame(window_));
        QVERIFY(!messageShowing());
        QCOMPARE(folderState(home_), before);
        QCOMPARE(DatabaseClient::instance()->databaseName(), current);
        expectCounts(0, 0, 1);
    }

    // Qt Quick's own file dialog (where the desktop offers none) speaks
    // Chinese: the texts Qt's catalogues leave out are supplied, and the
    // save dialogs accept with "保存".
    void theFallbackFileDialogSpeaksChinese_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::newRow("file name") << "FileDialog"
                                   << "File name"
                                   << "文件名";
        QTest::newRow("filter") << "FileDialog"
                                << "Filter"
                                << "文件类型";
        QTest::newRow("Qt's own catalogue still answers") << "QPlatformTheme"
                                                          << "Save"
                                                          << "保存";
    }
    void theFallbackFileDialogSpeaksChinese() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, text);
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(source)), text);
    }

    // When no browser can be started the message bar says so, with the address.
    void privacyPolicySaysWhenNoBrowserStarts() {
        AboutSection about;
        QSignalSpy said(&about, &AboutSection::messageRequested);
        about.setUrlOpener([](const QUrl&) { return false; });
        QVERIFY(!about.openPrivacyPolicy());
        QCOMPARE(said.count(), 1);
        const QString text = said.at(0).at(0).toString();
        QVERIFY2(text.startsWith("无法打开浏览器") && text.contains("privacy.html"), qPrintable(text));
        about.setUrlOpener([](const QUrl&) { return true; });
        QVERIFY(about.openPrivacyPolicy());
        QCOMPARE(said.count(), 1);
    }

    // The QR code is suggested in the pictures folder only when it exists.
    void qrCodeIsSuggestedWhereAFolderExists_data() {
        QTest::addColumn<bool>("picturesMade");
        QTest::addColumn<bool>("picturesNamed");
        QTest::addColumn<bool>("inPictures");
        QTest::newRow("pictures folder there") << true << true << true;
        QTest::newRow("named but never made") << false << true << false;
        QTest::newRow("none named") << false << false << false;
    }
    void qrCodeIsSuggestedWhereAFolderExists() {
        QFETCH(bool, picturesMade);
        QFETCH(bool, picturesNamed);
        QFETCH(bool, inPictures);
        QTemporaryDir dir;
        const QString pictures = dir.path() + "/图片";
        const QString documents = dir.path() + "/文档";
        if (picturesMade) QVERIFY(QDir().mkpath(pictures));
        const QUrl file = AboutSection::imageFileIn(picturesNamed ? pictures : QString(), documents);
        QCOMPARE(QFileInfo(file.toLocalFile()).absolutePath(), inPictures ? pictures : documents);
        QCOMPARE(file.fileName(), QStringLiteral("tarnel-qrcode.png"));
    }

    // A backup is suggested under a dated name of its own in the documents
    // folder, never under the live database's name (which it refuses).
    void backupSuggestsADatedNameAndHoldsEveryRecord() {
        auto* manager = page()->property("dataManager").value<QObject*>();
        const QString name = manager->property("suggestedBackupName").toString();
        QVERIFY2(QRegularExpression("^Tarnel排盘-备份-[0-9]{8}-[0-9]{4}\\.sqlite$").match(name).hasMatch(),
                 qPrintable(name));
        QVERIFY(name != DatabaseClient::instance()->databaseName() + ".sqlite");
        QCOMPARE(DataManager::backupNameAt(QDateTime(QDate(2027, 1, 2), QTime(9, 5))),
                 QStringLiteral("Tarnel排盘-备份-20270102-0905.sqlite"));
        QCOMPARE(QFileInfo(manager->property("suggestedBackupFile").toUrl().toLocalFile()).absolutePath(),
                 QFileInfo(home_).absoluteFilePath());
        QVERIFY(tarnel::test::pressAccessibly(item("backupItem")));
        auto* dialog = page()->property("backupDialog").value<QObject*>();
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QString("备份数据"));
        QCOMPARE(dialog->property("acceptLabel").toString(), QString("保存"));
        QVERIFY(dialog->property("selectedFile").toUrl().fileName().startsWith("Tarnel排盘-备份-"));
        QMetaObject::invokeMethod(dialog, "reject");

        const QString target = outside_.path() + "/本机备份.sqlite";
        chooseFile(dialog, target);
        QTRY_COMPARE(messageText(), QString("备份成功"));
        Database copy(target.toStdString());
        QCOMPARE(copy.count(ChartKind::qimen), 1);
    }

    void restoreSwitchesEveryListAndCount() {
        clearMessages();
        auto* dialog = page()->property("restoreDialog").value<QObject*>();
        auto* manager = page()->property("dataManager").value<QObject*>();
        const QString backup = makeBackup(outside_.path(), "三条.sqlite", 3);
        const QString before = DatabaseClient::instance()->databaseName();

        chooseFile(dialog, backup);
        QTRY_COMPARE(messageText(), QString("导入成功"));
        expectCounts(3, 3, 3);
        const QString first = DatabaseClient::instance()->databaseName();
        QVERIFY(QRegularExpression("^[0-9]{13}$").match(first).hasMatch());
        QVERIFY(first != before);
        // A backup right after is still suggested under a name of its own.
        QVERIFY(manager->property("suggestedBackupName").toString() != first + ".sqlite");
        QVERIFY(QFile::exists(home_ + "/" + before + ".sqlite"));  // the old file stays

        // The same backup again: a second name, and the app on it.
        QimenList::instance()->add(Qimen(6).withQuestion("只在第一份"));
        expectCounts(3, 3, 4);
        clearMessages();
        chooseFile(dialog, backup);
        QTRY_COMPARE(messageText(), QString("导入成功"));
        expectCounts(3, 3, 3);
        const QString second = DatabaseClient::instance()->databaseName();
        QVERIFY(second != first);
        QCOMPARE(QString::fromStdString(getCurrentDBName(appDataPaths())), second);
        QCOMPARE(Database((home_ + "/" + first + ".sqlite").toStdString()).count(ChartKind::qimen), 4);
    }

    // After the two restores above: each kept the database it replaced, and
    // the section lists them newest first; choosing one and "确定" goes back.
    void snapshotsUndoARestore() {
        clearMessages();
        auto* manager = page()->property("dataManager").value<QObject*>();
        QTRY_VERIFY(item("snapshotCard")->isVisible());
        QCOMPARE(item("snapshotTitle")->property("text").toString(), QString("恢复到某次操作之前"));
        const auto snapshots = manager->property("snapshots").toList();
        QCOMPARE(snapshots.size(), 2);
        auto* newest = item("snapshotItem0");
        QCOMPARE(newest->property("text").toString(), QString("恢复到导入备份之前"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                    .match(newest->property("subtitle").toString())
                    .hasMatch());

        auto* confirm = page()->findChild<QObject*>("snapshotConfirm");
        QVERIFY(confirm);
        QVERIFY(tarnel::test::pressAccessibly(newest));
        QTRY_VERIFY(confirm->property("opened").toBool());
        QVERIFY(confirm->property("text").toString().startsWith("要恢复到导入备份之前（"));
        QVERIFY(tarnel::test::pressAccessibly(findItem(window_->contentItem(), "confirmButton")));
        QTRY_VERIFY(messageText().startsWith("已恢复到导入备份之前（"));
        // The state before the second restore: the first copy with its fourth Qimen record.
        expectCounts(3, 3, 4);
        // The undo kept what it replaced: one more snapshot, newest first.
        QTRY_COMPARE(manager->property("snapshots").toList().size(), 3);
        QCOMPARE(item("snapshotItem0")->property("text").toString(), QString("恢复到恢复快照之前"));
    }

    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "notes.sqlite" << QByteArray(200, 'x') << "不是有效的数据库文件";
        QTest::newRow("empty") << "empty.sqlite" << QByteArray() << "不是有效的数据库文件";
        // The bytes are the same as in the text row, so they are no database either. That the
        // message speaks of the extension shows that the name is judged before the content.
        QTest::newRow("wrong extension") << "backup.db" << QByteArray(200, 'x') << "请选择.sqlite格式的文件";
    }
    void refusedFilesChangeNothing() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        clearMessages();
        const QString path = outside_.path() + "/" + fileName;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed before the dialog gets the path, so the bytes are on disk when the app reads
        // them.
        f.close();
        const auto before = folderState(home_);
        const QString current = DatabaseClient::instance()->databaseName();
        // Read here and not written as a number, because it depends on what the restore test left
        // behind.
        const int qimen = QimenCount::instance()->value();

        chooseFile(page()->property("restoreDialog").value<QObject*>(), path);
        QTRY_COMPARE(messageText(), message);
        QCOMPARE(folderState(home_), before);
        QCOMPARE(DatabaseClient::instance()->databaseName(), current);
        QCOMPARE(QimenCount::instance()->value(), qimen);
    }

    void excelImportOpensTheWorkbookPage() {
        QVERIFY(tarnel::test::pressAccessibly(item("excelImportItem")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 2);
        // The page change is animated. Waiting for it to end means the current item is the new
        // page and the back button is not pressed in mid-transition.
        QTRY_VERIFY(!stack()->property("busy").toBool());
        auto* importPage = stack()->property("currentItem").value<QQuickItem*>();
        QCOMPARE(importPage->objectName(), QString("excelImportPage"));
        QVERIFY(tarnel::test::pressAccessibly(findItem(importPage, "pageBack")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
    }

    void schoolItemOpensTheSettingsPage() {
        // Holds as long as no earlier slot has changed a school; the page is opened and left here
        // without touching a setting.
        QCOMPARE(item("schoolItem")->property("subtitle").toString(), QString("全部为默认流派"));
        QVERIFY(tarnel::test::pressAccessibly(item("schoolItem")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 2);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        auto* schoolPage = stack()->property("currentItem").value<QQuickItem*>();
        QCOMPARE(schoolPage->objectName(), QString("schoolPage"));
        QVERIFY(tarnel::test::pressAccessibly(findItem(schoolPage, "pageBack")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
    }

    void privacyPolicyOpensTheShippedPage() {
        UrlCatcher catcher;
        // Replaces the desktop's handling of file addresses for the whole process, so no browser
        // opens. It is removed again once the address has arrived, while the catcher still exists.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        QVERIFY(tarnel::test::pressAccessibly(item("privacyItem")));
        QTRY_COMPARE(catcher.opened.size(), 1);
        QDesktopServices::unsetUrlHandler("file");
        const QUrl url = catcher.opened.first();
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.fileName(), QString("privacy.html"));
        // Reads the file behind the address, so a link to a page that was not shipped fails here,
        // as does one whose text has lost its main promise.
        const QString html = QString::fromUtf8(readFile(url.toLocalFile()));
        QVERIFY(html.contains("隐私政策"));
        QVERIFY(html.contains("不会把任何内容发送到任何地方"));
    }

    void qrCodeEncodesTheAddress() {
        // An empty text gives a matrix of side 0 and not a small valid code. For a real text 21 is
        // the least side: version 1, 17 + 4 × 1.
        QCOMPARE(encodeQr("").side, 0);
        const QrMatrix m = encodeQr(AboutSection().homePage());
        QVERIFY(m.side >= 21);
        QCOMPARE((m.side - 17) % 4, 0);  // a QR side is 17 + 4 × version
        // The three finder patterns: a dark ring, a light ring, a dark core.
        for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{m.side - 7, 0}, std::pair{0, m.side - 7}}) {
            // Offsets are counted from the corner of a pattern seven modules wide: 0,0 lies on the
            // dark ring, 1,1 on the light one and 3,3 in the core. With a side of 21 the
            // right-hand pattern starts at x = 14. The bottom right corner has none and is not
            // sampled.
            QVERIFY(m.at(cx, cy));
            QVERIFY(!m.at(cx + 1, cy + 1));
            QVERIFY(m.at(cx + 3, cy + 3));
        }
    }

    void imagePageShowsSavesAndCloses() {
        clearMessages();
        const auto visibilityBefore = window_->visibility();
        QVERIFY(tarnel::test::pressAccessibly(item("wechatItem")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 2);
        QTRY_VERIFY(!stack()->property("busy").toBool());
        auto* imagePage = stack()->property("currentItem").value<QQuickItem*>();
        QCOMPARE(imagePage->objectName(), QString("fullscreenImagePage"));
        QTRY_COMPARE(window_->visibility(), QWindow::FullScreen);

        auto* qr = qobject_cast<QrCode*>(findItem(imagePage, "qrCode"));
        QVERIFY(qr);
        QCOMPARE(qr->text(), AboutSection().homePage());
        QVERIFY(qr->modules() >= 21);

        // Whatever the screen, the code, its caption and address and the save
        // button lie inside the window, the code square; in both themes.
        const int modeBefore = Theme::instance()->mode();
        for (const int mode : {1, 2}) {
            Theme::instance()->setOverride(mode);
            QTRY_VERIFY(window_->isExposed());
            for (const char* name : {"qrCode", "qrCaption", "qrAddress", "saveQrButton"}) {
                auto* part = findItem(imagePage, name);
                QVERIFY2(part, name);
                part->ensurePolished();
                const QRectF r = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
                QVERIFY2(r.left() >= 0 && r.top() >= 0 && r.right() <= window_->width() + 0.5 &&
                             r.bottom() <= window_->height() + 0.5 && !r.isEmpty(),
                         qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                        .arg(name)
                                        .arg(r.x())
                                        .arg(r.y())
                                        .arg(r.width())
                                        .arg(r.height())
                                        .arg(window_->width())
                                        .arg(window_->height())));
            }
            QCOMPARE(qr->width(), qr->height());
            // TARNEL_SCREENSHOT_DIR keeps the page as drawn, to be looked at.
            if (!tarnel::test::screenshotDir().isEmpty()) {
                const QString failure = tarnel::test::saveScreenshot(window_, QStringLiteral("image-page-%1x%2-%3")
                                                                                  .arg(window_->width())
                                                                                  .arg(window_->height())
                                                                                  .arg(mode == 1 ? "light" : "dark"));
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
        Theme::instance()->update(modeBefore);  // the stored mode again, no override

        // Cancelling the save dialog writes nothing; choosing a file writes the code.
        auto* dialog = imagePage->property("saveDialog").value<QObject*>();
        QVERIFY(tarnel::test::pressAccessibly(findItem(imagePage, "saveQrButton")));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), QString("保存二维码"));
        QMetaObject::invokeMethod(dialog, "reject");
        QVERIFY(tarnel::test::waitForFrame(window_));
        QVERIFY(!imagePage->property("messages").value<QObject*>()->property("showing").toBool());

        const QString png = outside_.path() + "/code.png";
        chooseFile(dialog, png);
        auto* bar = imagePage->property("messages").value<QObject*>();
        QTRY_COMPARE(bar->property("text").toString(), QString("二维码已保存"));
        const QImage image(png);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // The image is the code: module by module, sampled at module centres.
        const QrMatrix m = encodeQr(qr->text());
        const int scale = image.width() / (m.side + 8);
        for (int y = 0; y < m.side; ++y) {
            for (int x = 0; x < m.side; ++x) {
                const QColor c = image.pixelColor((x + 4) * scale + scale / 2, (y + 4) * scale + scale / 2);
                QCOMPARE(c == Qt::black, m.at(x, y));
            }
        }

        // Tapping the code closes the page and gives the window back as it was.
        QVERIFY(tarnel::test::pressAccessibly(findItem(imagePage, "qrButton")));
        QTRY_COMPARE(stack()->property("depth").toInt(), 1);
        QTRY_COMPARE(window_->visibility(), visibilityBefore);
    }

    // "合并导入" from the page: the dialog's file merges on a worker thread
    // while the card shows how far it is and the other data items wait; the
    // bar then says what came in, every list and count reads it. Merged
    // again at once and stopped with "取消合并", nothing more comes in.
    void mergeFromThePageShowsProgressAndAddsOnce() {
        clearMessages();
        auto* manager = page()->property("dataManager").value<QObject*>();
        const QString file = outside_.path() + "/合并.sqlite";
        {
            Database db(file.toStdString());
            std::vector<Qimen> records;
            for (int i = 0; i < 600; ++i)
                records.push_back(Qimen(2000 + i)
                                      .withDate(tarnel::CivilDateTime{2024, 6, 1, 12, 0, 0})
                                      .withQuestion("合并" + std::to_string(i)));
            db.store(records);
        }
        const int liuyao = LiuyaoCount::instance()->value();
        const int bazi = BaziCount::instance()->value();
        const int qimen = QimenCount::instance()->value();
        auto* dialog = page()->property("mergeDialog").value<QObject*>();
        QVERIFY(tarnel::test::pressAccessibly(item("mergeItem")));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(!findItem(page(), "mergeProgressRow"));
        chooseFile(dialog, file);
        QMetaObject::invokeMethod(dialog, "close");
        // The merge has started and the window is still ours: the row is up at once.
        QVERIFY(manager->property("merging").toBool());
        QVERIFY(item("mergeProgressRow"));
        QCOMPARE(item("mergeProgressText")->property("text").toString(), QString("正在合并…"));
        QCOMPARE(item("cancelMergeButton")->property("text").toString(), QString("取消合并"));
        QVERIFY(!item("mergeItem")->isEnabled());
        QVERIFY(!item("restoreItem")->isEnabled());
        QVERIFY(tarnel::test::unnamedControls(window_).isEmpty());
        QTRY_VERIFY(messageText().startsWith("合并完成："));
        QCOMPARE(messageText(), QString("合并完成：六爻新增 0 条、跳过 0 条；八字新增 0 条、跳过 0 条；"
                                        "奇门新增 600 条、跳过 0 条"));
        expectCounts(liuyao, bazi, qimen + 600);
        QVERIFY(!findItem(page(), "mergeProgressRow"));
        QVERIFY(item("mergeItem")->isEnabled());
        QCOMPARE(item("snapshotItem0")->property("text").toString(), QString("恢复到合并导入之前"));

        // Another file, stopped right away: the bar says so and nothing came in.
        clearMessages();
        const QString second = outside_.path() + "/合并二.sqlite";
        {
            Database db(second.toStdString());
            std::vector<Qimen> records;
            for (int i = 0; i < 600; ++i) records.push_back(Qimen(3000 + i).withQuestion("又一" + std::to_string(i)));
            db.store(records);
        }
        chooseFile(dialog, second);
        QVERIFY(tarnel::test::pressAccessibly(item("cancelMergeButton")));
        QTRY_COMPARE(messageText(), QString("已取消合并，没有并入任何记录"));
        QTRY_VERIFY(!manager->property("merging").toBool());
        expectCounts(liuyao, bazi, qimen + 600);
        QCOMPARE(item("snapshotItem0")->property("text").toString(), QString("恢复到合并导入之前"));
    }

    // The row of a running merge lies whole in the data card, narrow and
    // wide, in both themes: its line, its bar and "取消合并" side by side
    // (TARNEL_SCREENSHOT_DIR keeps the pictures). Each merge is stopped.
    void mergeProgressRowFits_data() { tarnel::test::addLayoutRows({{420, 900}, {1280, 900}}); }
    void mergeProgressRowFits() {
        const auto row = tarnel::test::applyLayoutRow(window_, QStringLiteral("merge-progress"));
        QTRY_COMPARE(window_->contentItem()->width(), qreal(row.width));
        // Settled first, so the picture is taken while the merge still runs.
        QCOMPARE(Theme::instance()->isDarkMode(), row.tag.endsWith(QLatin1String("dark")));
        QVERIFY(tarnel::test::waitForThemeFade(window_));
        QVERIFY(tarnel::test::waitForFrame(window_));
        clearMessages();
        const QString file = outside_.path() + "/停下-" + row.tag + ".sqlite";
        {
            Database db(file.toStdString());
            std::vector<Qimen> records;
            for (int i = 0; i < 600; ++i) records.push_back(Qimen(4000 + i).withQuestion("停" + std::to_string(i)));
            db.store(records);
        }
        auto* manager = page()->property("dataManager").value<QObject*>();
        chooseFile(page()->property("mergeDialog").value<QObject*>(), file);
        QVERIFY(manager->property("merging").toBool());
        QQuickItem* progressRow = item("mergeProgressRow");
        QVERIFY(progressRow);
        // Drawn at once, without the event loop (which would hear the merge
        // end): the grab lays the window out first.
        QVERIFY(!window_->grabWindow().isNull());
        QVERIFY(manager->property("merging").toBool());
        const QRectF card = tarnel::test::sceneRect(progressRow->parentItem());
        for (const char* name : {"mergeProgressText", "mergeProgressBar", "cancelMergeButton"}) {
            const QRectF r = tarnel::test::sceneRect(item(name));
            QVERIFY2(r.width() > 0 && r.left() >= card.left() - 0.5 && r.right() <= card.right() + 0.5,
                     qPrintable(QString(name) + " " + tarnel::test::describeRect(r) + " in " +
                                tarnel::test::describeRect(card)));
        }
        QVERIFY(tarnel::test::sceneRect(item("mergeProgressBar")).right() <=
                tarnel::test::sceneRect(item("cancelMergeButton")).left());
        const QString failure = tarnel::test::saveScreenshot(window_, row.tag);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(tarnel::test::pressAccessibly(item("cancelMergeButton")));
        QTRY_VERIFY(!manager->property("merging").toBool());
    }

    // "统计" in the window: a line per kind, each the manager's counts under
    // the kind's title and read out as shown; a settled reading with a tag
    // shows up (with the tag's own line) when the page is shown again.
    void statsCardShowsEachKindsCounts() {
        auto* manager = page()->property("dataManager").value<QObject*>();
        QCOMPARE(item("statsTitle")->property("text").toString(), QString("统计"));
        tarnel::store::Outcome outcome;
        outcome.verdict = "应验";
        outcome.settledOn = tarnel::CivilDateTime{2025, 5, 4};
        QimenList::instance()->add(
            Qimen(7).withQuestion("验过").withTags(std::vector<std::string>{"统计标签"}).withOutcome(outcome));
        auto* navigation = window_->property("navigation").value<QObject*>();
        navigation->setProperty("currentIndex", 0);
        QTRY_VERIFY(page() == nullptr);
        navigation->setProperty("currentIndex", 3);
        QTRY_VERIFY(page() != nullptr);
        const QVariantList stats = manager->property("stats").toList();
        QCOMPARE(stats.size(), 3);
        const QStringList titles = {"六爻", "八字", "奇门"};
        for (int k = 0; k < 3; ++k) {
            auto* line = findItem(item("statsKind" + QString::number(k)), "statsLine");
            QVERIFY(line);
            const QVariantMap kind = stats[k].toMap();
            QCOMPARE(line->property("text").toString(), titles[k] + "  " + kind.value("line").toString());
            QCOMPARE(tarnel::test::accessibleOf(line)->text(QAccessible::Name), line->property("text").toString());
        }
        const QString qimenLine = findItem(item("statsKind2"), "statsLine")->property("text").toString();
        QVERIFY2(qimenLine.contains("已验 1：应验 1，部分应验 0，不验 0；应验率 1/1（100%）"), qPrintable(qimenLine));
        // The tag's line under the kind's, as the manager gives it.
        const QString tagLine = "标签 统计标签：1 条记录，已验 1：应验 1，部分应验 0，不验 0；应验率 1/1（100%）";
        QVERIFY(stats[2].toMap().value("details").toStringList().contains(tagLine));
        bool shown = false;
        for (auto* child : item("statsKind2")->childItems())
            shown = shown || (child->isVisible() && child->property("text").toString() == tagLine);
        QVERIFY(shown);
    }

    // Runs after the other slots, so a QML warning from one of them fails the test even if its own
    // checks passed.
    void cleanupTestCase() { QCOMPARE(tarnel::test::qmlWarningCount(), 0); }
};

// The accessible variant of the main macro belongs with pressAccessibly, through which the slots
// above press the page's items.
TARNEL_UI_TEST_MAIN_ACCESSIBLE(MinePageTest)

#include "tst_mine_page.moc"
