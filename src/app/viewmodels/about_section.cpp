#include "about_section.h"
#include <QDesktopServices>
#include <QDir>
#include "database_client.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "core/common/asset_path.h"
// Generated at every build by build_number.cmake.
#include "tarnel_build_info.h"

QString formatVersionText(const QString& version, const QString& build) {
    if (version.isEmpty()) return QStringLiteral("v");
    if (build.isEmpty()) return QStringLiteral("v") + version;
    return QStringLiteral("v") + version + QStringLiteral("(") + build + QStringLiteral(")");
}

AboutSection::AboutSection(QObject* parent) : QObject(parent) {}

QString AboutSection::buildNumber() { return QStringLiteral(TARNEL_BUILD_NUMBER); }

QString AboutSection::versionText() const {
    return formatVersionText(QCoreApplication::applicationVersion(), buildNumber());
}

QString AboutSection::homePage() const { return QStringLiteral(TARNEL_HOME_PAGE_URL); }

QUrl AboutSection::privacyPolicyUrl() const {
    const QString configured = QStringLiteral(TARNEL_PRIVACY_POLICY_URL);
    if (!configured.isEmpty()) return QUrl(configured);
    return QUrl::fromLocalFile(QString::fromStdString(tarnel::assetPath("privacy.html").string()));
}

bool AboutSection::openPrivacyPolicy() {
    const QUrl url = privacyPolicyUrl();
    const bool opened = opener_ ? opener_(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        const QString where = url.isLocalFile() ? url.toLocalFile() : url.toString();
        emit messageRequested(QStringLiteral("无法打开浏览器，隐私政策见：") + where, 4000);
    }
    return opened;
}

QUrl AboutSection::suggestedImageFile() const {
    return imageFileIn(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                       QString::fromStdString(DatabaseClient::instance()->paths().documentsDir.string()));
}

QUrl AboutSection::imageFileIn(const QString& pictures, const QString& documents) {
    // Qt names a pictures folder even where the desktop never made one; a
    // dialog opened on a folder that is not there opens somewhere else.
    const QString folder = !pictures.isEmpty() && QDir(pictures).exists() ? pictures : documents;
    return QUrl::fromLocalFile(folder + QStringLiteral("/tarnel-qrcode.png"));
}
