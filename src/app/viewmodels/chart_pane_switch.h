#pragma once
// What the right pane of a wide window shows next. A list tab hands the pane a
// chart page (a stored record by id, or a new chart); the pane shows it at
// once unless the chart on show holds unsaved work. Then the page's own
// "放弃未保存的修改？" is asked first: "确定" leaves the old page (its leave()
// brings the pane back to rest) and the waiting chart comes once the pane has
// rested; "取消" drops the waiting chart and keeps what was typed.
//
// The pane binds its stack depth and the shown page's `unsaved` here and does
// what `replaceRequested` and `confirmRequested` ask; it decides nothing.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QUrl>
#include <QVariant>

class ChartPaneSwitch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The pane's stack depth: 1 while it rests, 2 while a chart shows.
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)
    /// The chart on show holds work leaving it would lose.
    Q_PROPERTY(bool unsaved READ unsaved WRITE setUnsaved NOTIFY unsavedChanged)
    /// A chart waits for the answer about the unsaved one.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(QUrl pendingUrl READ pendingUrl NOTIFY pendingChanged)
    /// The waiting chart's record id; null for a new chart.
    Q_PROPERTY(QVariant pendingId READ pendingId NOTIFY pendingChanged)

public:
    explicit ChartPaneSwitch(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] int depth() const { return depth_; }
    void setDepth(int depth);
    [[nodiscard]] bool unsaved() const { return unsaved_; }
    void setUnsaved(bool unsaved);
    [[nodiscard]] bool pending() const { return pending_; }
    [[nodiscard]] QUrl pendingUrl() const { return pendingUrl_; }
    [[nodiscard]] QVariant pendingId() const { return pendingId_; }

    /// The chart page `url` on the stored record `recordId` (null or
    /// undefined: a new chart): shown at once, or after the question about
    /// the unsaved chart on show.
    Q_INVOKABLE void show(const QUrl& url, const QVariant& recordId);
    /// "取消" on that question: the waiting chart is dropped.
    Q_INVOKABLE void cancel();

signals:
    void depthChanged();
    void unsavedChanged();
    void pendingChanged();
    /// The pane drops the chart on show (if any) and shows `url` on `recordId`.
    void replaceRequested(const QUrl& url, const QVariant& recordId);
    /// The pane asks the chart on show its "放弃未保存的修改？".
    void confirmRequested();

private:
    void setPending(bool pending);
    /// The waiting chart, once the pane has come to rest.
    void deliver();

    int depth_ = 1;
    bool unsaved_ = false;
    bool pending_ = false;
    QUrl pendingUrl_;
    QVariant pendingId_;
};
