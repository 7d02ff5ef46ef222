#include "region_picker_model.h"

#include <algorithm>

using tarnel::region::RegionCode;
using tarnel::region::RegionCodes;
using tarnel::region::RegionPath;

namespace {

QStringList namesOf(const std::vector<RegionCode>* list) {
    QStringList names;
    if (!list) return names;
    names.reserve(static_cast<qsizetype>(list->size()));
    for (const auto& r : *list) names.append(QString::fromStdString(r.name));
    return names;
}

QString codeOf(const RegionCode* r) { return r ? QString::fromStdString(r->code) : QString(); }
QString nameOf(const RegionCode* r) { return r ? QString::fromStdString(r->name) : QString(); }

QVariantMap entry(const RegionCode* r) { return QVariantMap{{"code", codeOf(r)}, {"name", nameOf(r)}}; }

}  // namespace

RegionPickerModel::RegionPickerModel(QObject* parent) : QObject(parent) {}

void RegionPickerModel::setTree(std::shared_ptr<const RegionCodes> tree) {
    tree_ = std::move(tree);
    errorText_.clear();
    provinces_ = namesOf(tree_ ? &tree_->provinces() : nullptr);
    emit provincesChanged();
    place(RegionPath{});
}

bool RegionPickerModel::ensureTree() {
    if (tree_) return true;
    try {
        // Read and decoded once per run (kept by RegionCodes); every later
        // opening, from any picker, reuses the tree.
        setTree(RegionCodes::program());
        return true;
    } catch (const tarnel::region::RegionCodesError& e) {
        errorText_ = QString::fromUtf8(e.what());
        provinces_.clear();
        emit provincesChanged();
        place(RegionPath{});
        return false;
    }
}

bool RegionPickerModel::openAt(const QString& code) {
    if (!ensureTree()) return false;
    place(tree_->pathOf(code.toStdString()).value_or(RegionPath{}));
    return !provinces_.isEmpty();
}

RegionCodes::Picked RegionPickerModel::picked() const { return tree_ ? tree_->at(path_) : RegionCodes::Picked{}; }

void RegionPickerModel::place(RegionPath path) {
    if (!tree_) {
        path = RegionPath{-1, -1, -1};
    } else {
        // Clamp each level to what exists under the level above.
        const auto& provinces = tree_->provinces();
        path.province = provinces.empty() ? -1 : std::clamp(path.province, 0, static_cast<int>(provinces.size()) - 1);
        const auto* cities = path.province < 0 ? nullptr : &provinces[static_cast<std::size_t>(path.province)].children;
        path.city = !cities || cities->empty() ? -1 : std::clamp(path.city, 0, static_cast<int>(cities->size()) - 1);
        const auto* areas = path.city < 0 ? nullptr : &(*cities)[static_cast<std::size_t>(path.city)].children;
        path.area = !areas || areas->empty() ? -1 : std::clamp(path.area, 0, static_cast<int>(areas->size()) - 1);
    }
    const auto before = picked();
    path_ = path;
    const auto now = picked();
    QStringList cities = namesOf(now.province ? &now.province->children : nullptr);
    QStringList areas = namesOf(now.city ? &now.city->children : nullptr);
    if (cities != cities_ || before.province != now.province) {
        cities_ = std::move(cities);
        emit citiesChanged();
    }
    if (areas != areas_ || before.city != now.city) {
        areas_ = std::move(areas);
        emit areasChanged();
    }
    emit selectionChanged();
}

void RegionPickerModel::setProvinceIndex(int index) {
    if (index == path_.province) return;
    place(RegionPath{index, 0, 0});
}

void RegionPickerModel::setCityIndex(int index) {
    if (index == path_.city) return;
    place(RegionPath{path_.province, index, 0});
}

void RegionPickerModel::setAreaIndex(int index) {
    if (index == path_.area) return;
    place(RegionPath{path_.province, path_.city, index});
}

QString RegionPickerModel::provinceCode() const { return codeOf(picked().province); }
QString RegionPickerModel::provinceName() const { return nameOf(picked().province); }
QString RegionPickerModel::cityCode() const { return codeOf(picked().city); }
QString RegionPickerModel::cityName() const { return nameOf(picked().city); }
QString RegionPickerModel::areaCode() const { return codeOf(picked().area); }
QString RegionPickerModel::areaName() const { return nameOf(picked().area); }

QVariantMap RegionPickerModel::answer() const {
    const auto p = picked();
    QVariantMap out{{"province", entry(p.province)}, {"city", entry(p.city)}};
    if (p.area) out.insert("area", entry(p.area));
    return out;
}
