#pragma once
// The messages of the bottom message bar: one shown at a time, each for its
// own time (2 s for success and refusal, 4 s for errors and explanations).
// `show` queues behind the message on screen; `replace` removes every message,
// shown or waiting, and shows the new one at once (the palace meanings do so).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

class MessageQueue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The message on screen; "" when none.
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    /// How long the message on screen stays, in milliseconds.
    Q_PROPERTY(int duration READ duration NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(int shortDuration READ shortDuration CONSTANT)
    Q_PROPERTY(int longDuration READ longDuration CONSTANT)

public:
    static constexpr int kShort = 2000;  ///< success and refusal
    static constexpr int kLong = 4000;  ///< errors and explanations

    explicit MessageQueue(QObject* parent = nullptr);

    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] bool showing() const { return !text_.isEmpty(); }
    [[nodiscard]] int duration() const { return duration_; }
    [[nodiscard]] int pending() const { return static_cast<int>(waiting_.size()); }
    [[nodiscard]] int shortDuration() const { return kShort; }
    [[nodiscard]] int longDuration() const { return kLong; }

    /// Shows the message after those already queued. An empty text is ignored.
    Q_INVOKABLE void show(const QString& text, int durationMs = kShort);
    /// Removes every message and shows this one now. An empty text only clears.
    Q_INVOKABLE void replace(const QString& text, int durationMs = kLong);
    /// Closes the message on screen; the next queued one follows.
    Q_INVOKABLE void dismiss();
    /// Removes every message.
    Q_INVOKABLE void clear();

signals:
    void currentChanged();
    void pendingChanged();

private:
    struct Entry {
        QString text;
        int duration;
    };
    void present(const Entry& entry);
    void next();

    QTimer timer_;
    QString text_;
    int duration_ = 0;
    std::deque<Entry> waiting_;
};
