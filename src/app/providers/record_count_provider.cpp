#include "record_count_provider.h"

#include <QQmlEngine>

#include "database_provider.h"

using tarnel::store::RecordKind;

RecordCount::RecordCount(RecordKind kind, DatabaseClientProvider* client, QObject* parent)
    : QObject(parent), kind_(kind), client_(client) {
    connect(client_, &DatabaseClientProvider::databaseChanged, this, &RecordCount::refresh);
    refresh();
}

QString RecordCount::label() const {
    if (failed_) return QStringLiteral("搜索(记录数读取失败)");
    return QStringLiteral("搜索(共 ") + QString::number(value_) + QStringLiteral(" 条记录)");
}

void RecordCount::refresh() {
    try {
        auto* db = client_->database();
        if (!db) throw tarnel::store::StoreError(client_->errorText().toStdString());
        value_ = db->count(kind_);
        failed_ = false;
    } catch (const std::exception&) {
        failed_ = true;  // the previous figure stays
    }
    emit valueChanged();
}

namespace {
template <typename T>
T* registerSingleton(T* t) {
    QQmlEngine::setObjectOwnership(t, QQmlEngine::CppOwnership);
    return t;
}
}  // namespace

LiuyaoCount* LiuyaoCount::instance() {
    static auto* c = new LiuyaoCount(RecordKind::liuyao, DatabaseClientProvider::instance());
    return c;
}
LiuyaoCount* LiuyaoCount::create(QQmlEngine*, QJSEngine*) { return registerSingleton(instance()); }

BaziCount* BaziCount::instance() {
    static auto* c = new BaziCount(RecordKind::bazi, DatabaseClientProvider::instance());
    return c;
}
BaziCount* BaziCount::create(QQmlEngine*, QJSEngine*) { return registerSingleton(instance()); }

QimenCount* QimenCount::instance() {
    static auto* c = new QimenCount(RecordKind::qimen, DatabaseClientProvider::instance());
    return c;
}
QimenCount* QimenCount::create(QQmlEngine*, QJSEngine*) { return registerSingleton(instance()); }
