#pragma once
// "按四柱反查" on the Four Pillars input: four pillar fields (the hour may stay
// empty), a span of years, and the spans of time whose pillars they are. A
// tapped match fills the birth date and time (BaziCreate::pickFound).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

class BaziCreate;

class PillarFinder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The chart whose school choices (the day boundary) the search keeps.
    Q_PROPERTY(BaziCreate* session READ session WRITE setSession NOTIFY sessionChanged)
    /// [{ from, to, text, hourKnown }]: each match's first second and first
    /// second after it as "1984-02-04T23:00:00" (standard time), its line
    /// ("1984-02-04 23:00 至 1984-02-05 00:59"), and whether the hour was
    /// searched for (three pillars give whole days); in time order.
    Q_PROPERTY(QVariantList matches READ matches NOTIFY resultChanged)
    /// "共找到 N 段" after a search, the refusal's reason for a bad query, "" before.
    Q_PROPERTY(QString status READ status NOTIFY resultChanged)
    /// The search refused the query (status says why).
    Q_PROPERTY(bool failed READ failed NOTIFY resultChanged)

public:
    explicit PillarFinder(QObject* parent = nullptr);

    [[nodiscard]] BaziCreate* session() const { return session_; }
    void setSession(BaziCreate* session);
    [[nodiscard]] QVariantList matches() const { return matches_; }
    [[nodiscard]] QString status() const { return status_; }
    [[nodiscard]] bool failed() const { return failed_; }

    /// Searches the years fromYear..toYear for the pillars (year, month, day,
    /// and the hour unless empty). False, with the reason in `status`, for a
    /// text that is not a pillar of the sixty or years outside 1..2200.
    Q_INVOKABLE bool search(const QString& year, const QString& month, const QString& day, const QString& hour,
                            int fromYear, int toYear);

signals:
    void sessionChanged();
    void resultChanged();

private:
    void fail(const QString& why);

    QPointer<BaziCreate> session_;
    QVariantList matches_;
    QString status_;
    bool failed_ = false;
};
