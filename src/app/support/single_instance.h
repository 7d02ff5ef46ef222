#pragma once
// One window per data folder. The first program started on a data folder
// listens on a local socket named after the user and that folder; a second
// start on the same folder connects, asks the first to show its window, waits
// for its answer and exits, instead of opening the same database twice.
//
// Two programs on different data folders (TARNEL_HOME) run side by side.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Primary,  ///< no other instance: this one listens and keeps the window
        HandedOver,  ///< another instance showed its window: this one should exit
        Unavailable  ///< neither worked (errorText says why): run without the guard
    };

    /// The socket name of a data folder: "tarnel-<user>-<digest of the folder's
    /// canonical path>", short enough for a Unix socket path.
    static QString serverNameFor(const QString& dataFolder);

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Asks a running instance to show its window, or becomes the instance others
    /// ask. A socket left behind by a program that died is taken over. Waits at
    /// most `timeoutMs` for a running instance to answer.
    Outcome start(int timeoutMs = 3000);

    [[nodiscard]] QString serverName() const { return name_; }
    [[nodiscard]] QString errorText() const { return error_; }

signals:
    /// Another start asked for the window; it is answered once the slots return.
    void activationRequested();

private:
    bool handOver(int timeoutMs);
    void answerNextConnections();

    QString name_;
    QString error_;
    std::unique_ptr<QLocalServer> server_;
};
