#include "about_section.h"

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

QUrl AboutSection::suggestedImageFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QUrl::fromLocalFile(folder + QStringLiteral("/tarnel-qrcode.png"));
}
