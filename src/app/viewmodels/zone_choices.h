#pragma once
// The time-zone chooser of the chart inputs: every zone of the system's
// database, the common ones first under their Chinese names (北京时间 and
// 固定东八区 leading), narrowed by a search text that matches the Chinese name
// or any part of the IANA name ("tokyo", "东京", "America/").

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

class ZoneChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY choicesChanged)
    /// IANA names of the zones that match, in the chooser's order.
    Q_PROPERTY(QStringList names READ names NOTIFY choicesChanged)
    /// What the list shows: "北京时间（Asia/Shanghai）", or the IANA name alone.
    Q_PROPERTY(QStringList labels READ labels NOTIFY choicesChanged)

public:
    explicit ZoneChoices(QObject* parent = nullptr);

    [[nodiscard]] QString filter() const { return filter_; }
    void setFilter(const QString& filter);
    [[nodiscard]] QStringList names() const { return names_; }
    [[nodiscard]] QStringList labels() const { return labels_; }

    /// The list text of one zone (as `labels` writes it).
    Q_INVOKABLE static QString labelOf(const QString& zone);
    /// Position of a zone among `names`, -1 when the filter hides it.
    Q_INVOKABLE int indexOf(const QString& zone) const { return static_cast<int>(names_.indexOf(zone)); }

signals:
    void choicesChanged();

private:
    void rebuild();

    QString filter_;
    QStringList names_, labels_;
};
