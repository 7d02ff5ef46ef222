#pragma once
// The region picker's three wheels: province, city and area from the
// program's region code tree (assets/region_codes.json, read once per run on
// the first opening). Opening at a code places the wheels on that region;
// turning a wheel resets the wheels below it to their first entry. The answer
// is the chosen province, city and area, each as a code and a name; the area is
// missing where the data has no area level.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "core/region/region_codes.h"

class RegionPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList provinces READ provinces NOTIFY provincesChanged)
    Q_PROPERTY(QStringList cities READ cities NOTIFY citiesChanged)
    Q_PROPERTY(QStringList areas READ areas NOTIFY areasChanged)
    Q_PROPERTY(int provinceIndex READ provinceIndex WRITE setProvinceIndex NOTIFY selectionChanged)
    Q_PROPERTY(int cityIndex READ cityIndex WRITE setCityIndex NOTIFY selectionChanged)
    Q_PROPERTY(int areaIndex READ areaIndex WRITE setAreaIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString provinceCode READ provinceCode NOTIFY selectionChanged)
    Q_PROPERTY(QString provinceName READ provinceName NOTIFY selectionChanged)
    Q_PROPERTY(QString cityCode READ cityCode NOTIFY selectionChanged)
    Q_PROPERTY(QString cityName READ cityName NOTIFY selectionChanged)
    /// "" when the chosen city has no areas.
    Q_PROPERTY(QString areaCode READ areaCode NOTIFY selectionChanged)
    Q_PROPERTY(QString areaName READ areaName NOTIFY selectionChanged)
    Q_PROPERTY(bool hasArea READ hasArea NOTIFY selectionChanged)
    /// Why the wheels are empty (the code file could not be read); "" normally.
    Q_PROPERTY(QString errorText READ errorText NOTIFY provincesChanged)

public:
    explicit RegionPickerModel(QObject* parent = nullptr);

    /// Use another tree than the program's (tests).
    void setTree(std::shared_ptr<const tarnel::region::RegionCodes> tree);

    /// Places the wheels at a code (a province, city or area); a code the data
    /// does not hold opens at the first province. False when there is no data.
    Q_INVOKABLE bool openAt(const QString& code);

    [[nodiscard]] QStringList provinces() const { return provinces_; }
    [[nodiscard]] QStringList cities() const { return cities_; }
    [[nodiscard]] QStringList areas() const { return areas_; }
    [[nodiscard]] int provinceIndex() const { return path_.province; }
    [[nodiscard]] int cityIndex() const { return path_.city; }
    [[nodiscard]] int areaIndex() const { return path_.area; }
    void setProvinceIndex(int index);
    void setCityIndex(int index);
    void setAreaIndex(int index);

    [[nodiscard]] QString provinceCode() const;
    [[nodiscard]] QString provinceName() const;
    [[nodiscard]] QString cityCode() const;
    [[nodiscard]] QString cityName() const;
    [[nodiscard]] QString areaCode() const;
    [[nodiscard]] QString areaName() const;
    [[nodiscard]] bool hasArea() const { return picked().area != nullptr; }
    [[nodiscard]] QString errorText() const { return errorText_; }

    /// The answer of "确定": province, city and area maps {code, name}; no
    /// "area" key when the city has no areas.
    Q_INVOKABLE QVariantMap answer() const;

signals:
    void provincesChanged();
    void citiesChanged();
    void areasChanged();
    void selectionChanged();

private:
    [[nodiscard]] tarnel::region::RegionCodes::Picked picked() const;
    bool ensureTree();
    void place(tarnel::region::RegionPath path);

    std::shared_ptr<const tarnel::region::RegionCodes> tree_;
    tarnel::region::RegionPath path_{};
    QStringList provinces_, cities_, areas_;
    QString errorText_;
};
