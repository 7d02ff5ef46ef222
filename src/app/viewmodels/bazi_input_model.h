#pragma once
// The birth data input screen's own state, over the creation state it edits:
// the birthplace mode ("选择地址" or "输入经度"), the longitude field's text,
// the dice's turn, the last area chosen in the region picker, and the checks
// run by "开始排盘". Every value of the chart itself lives in BaziCreate.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "support/birthplace.h"

class BaziCreate;

class BaziInputModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The creation state edited; the app's one state unless set.
    Q_PROPERTY(BaziCreate* source READ source WRITE setSource NOTIFY sourceChanged)
    /// false: choose an address (initially); true: type a longitude.
    Q_PROPERTY(bool longitudeMode READ longitudeMode WRITE setLongitudeMode NOTIFY longitudeModeChanged)
    /// The longitude field's text: the longest leading part of what was typed
    /// that reads as an optional "-", digits, an optional point and digits.
    Q_PROPERTY(QString longitudeText READ longitudeText NOTIFY longitudeTextChanged)
    /// The dice symbol's turns, 0 or 1, flipped by every throw.
    Q_PROPERTY(int diceTurns READ diceTurns NOTIFY diceTurnsChanged)
    /// The code the region picker opens at: the last chosen area, else "110000".
    Q_PROPERTY(QString pickerCode READ pickerCode NOTIFY lastAreaCodeChanged)
    Q_PROPERTY(QString lastAreaCode READ lastAreaCode NOTIFY lastAreaCodeChanged)
    /// Messages under the fields, set only by "开始排盘"; "" when fine.
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString longitudeError READ longitudeError NOTIFY errorsChanged)
    /// Birthplace rows shown: the mode selector and one of address or longitude.
    Q_PROPERTY(bool showAddress READ showAddress NOTIFY visibilityChanged)
    Q_PROPERTY(bool showLongitude READ showLongitude NOTIFY visibilityChanged)
    /// The address button's text: the chosen region, or "点击选择".
    Q_PROPERTY(QString regionText READ regionText NOTIFY visibilityChanged)

public:
    explicit BaziInputModel(QObject* parent = nullptr);

    [[nodiscard]] BaziCreate* source() const { return source_; }
    void setSource(BaziCreate* source);

    [[nodiscard]] bool longitudeMode() const { return longitudeMode_; }
    void setLongitudeMode(bool on);
    [[nodiscard]] QString longitudeText() const { return longitudeText_; }
    [[nodiscard]] int diceTurns() const { return diceTurns_; }
    [[nodiscard]] QString lastAreaCode() const { return lastAreaCode_.value_or(QString()); }
    [[nodiscard]] QString pickerCode() const { return lastAreaCode_.value_or(QStringLiteral("110000")); }
    [[nodiscard]] QString nameError() const { return nameError_; }
    [[nodiscard]] QString longitudeError() const { return longitudeError_; }
    [[nodiscard]] bool showAddress() const;
    [[nodiscard]] bool showLongitude() const;
    [[nodiscard]] QString regionText() const;

    /// The longest leading part of `typed` of the form -?digits.?digits.
    static QString longitudeFieldText(const QString& typed);
    /// The field's checks, in order: empty, not a number, out of −180..180.
    static QString longitudeCheck(const QString& text);
    static QString nameCheck(const QString& name);

    /// Every edit of the name field.
    Q_INVOKABLE void editName(const QString& text);
    /// Every edit of the longitude field: keeps the valid leading part and,
    /// when that reads as a number, stores it as the record's longitude.
    Q_INVOKABLE void editLongitude(const QString& typed);
    /// A tap on the dice: turns the symbol now; the new moment arrives once the
    /// turn is done (200 ms later).
    Q_INVOKABLE void throwDice();
    /// The region picker confirmed. Remembers the area, looks its longitude up
    /// by the area's and the city's names (116.3683244 when not found) and
    /// stores both. A pick without area stores nothing and forgets the last
    /// area. Returns a message when the region data cannot be read, else "".
    /// With the province's name the birthplace is kept as province, city and
    /// area ("广东省 韶关市 新丰县"; a city named like its province, as 北京市,
    /// once: "北京市 朝阳区"), so the form shows where, not only the area.
    Q_INVOKABLE QString regionPicked(const QString& areaCode, const QString& areaName, const QString& cityName,
                                     const QString& provinceName = {});
    /// The birthplace text kept for a pick: province, city and area joined by
    /// spaces, a city that repeats its province left out; the area alone
    /// without a province.
    static QString placeText(const QString& provinceName, const QString& cityName, const QString& areaName);
    /// Runs the checks and shows their messages; true when the form is valid.
    Q_INVOKABLE bool validate();
    /// "开始排盘": the checks, then the pillars text. True when the panel may show.
    Q_INVOKABLE bool start();

    /// How long the dice turns before the new moment is set.
    static constexpr int kDiceMs = 200;
    /// The longitude for a region the centres file does not name: the
    /// country's centre given by the data (Beijing).
    static constexpr double kFallbackLongitude = tarnel::app::kFallbackLongitude;

    /// The look-up of an area's longitude (tests replace it); nothing when not
    /// found. May throw std::runtime_error when the region data is unreadable.
    using LongitudeLookup = tarnel::app::LongitudeLookup;
    void setLongitudeLookup(LongitudeLookup lookup) { lookup_ = std::move(lookup); }

signals:
    void sourceChanged();
    void longitudeModeChanged();
    void longitudeTextChanged();
    void diceTurnsChanged();
    void lastAreaCodeChanged();
    void errorsChanged();
    void visibilityChanged();

private:
    void syncLongitudeText();

    QPointer<BaziCreate> source_;
    bool longitudeMode_ = false;
    QString longitudeText_;
    int diceTurns_ = 0;
    std::optional<QString> lastAreaCode_;
    QString nameError_, longitudeError_;
    QTimer diceTimer_;
    LongitudeLookup lookup_;
};
