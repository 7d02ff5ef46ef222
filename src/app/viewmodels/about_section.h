#pragma once
// The about section of the personal page: the version line, the home page
// whose QR code the page shows, and the privacy policy's address. All three
// come from the build (see about.cmake), none is typed into the code.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class AboutSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// "v" + version + "(" + build number + ")", e.g. "v0.1.0(412)"; "v" alone
    /// when the version is unknown.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    /// The project's home page, shown as a QR code.
    Q_PROPERTY(QString homePage READ homePage CONSTANT)
    /// What the save dialog of the QR code proposes: a PNG in the pictures
    /// folder when there is one, else in the documents folder.
    Q_PROPERTY(QUrl suggestedImageFile READ suggestedImageFile CONSTANT)
    /// The privacy policy: the configured address, else the page shipped in
    /// the assets (privacy.html) as a file address.
    Q_PROPERTY(QUrl privacyPolicyUrl READ privacyPolicyUrl CONSTANT)

public:
    explicit AboutSection(QObject* parent = nullptr);

    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString homePage() const;
    [[nodiscard]] QUrl privacyPolicyUrl() const;
    [[nodiscard]] QUrl suggestedImageFile() const;
    /// The same for given folders: `pictures` when it exists, else `documents`.
    static QUrl imageFileIn(const QString& pictures, const QString& documents);

    /// The build number this program was built with: the commit count of its
    /// checkout, or the build date (YYYYMMDD) outside a checkout.
    static QString buildNumber();

    /// 隐私政策: opens the page in the browser; when no browser could be
    /// started, says so (with the address) through messageRequested.
    Q_INVOKABLE bool openPrivacyPolicy();
    /// What opens an address (the desktop's browser; tests put their own).
    using UrlOpener = std::function<bool(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

signals:
    void messageRequested(const QString& text, int durationMs);

private:
    UrlOpener opener_;
};

/// The version line from its parts: "v" + version + "(" + build + ")", "v"
/// alone without a version, and no parentheses without a build number.
QString formatVersionText(const QString& version, const QString& build);
