#include "record_count.h"

#include <QQmlEngine>

#include "database_client.h"

using tarnel::ChartKind;

RecordCount::RecordCount(ChartKind kind, DatabaseClient* client, QObject* parent)
    : QObject(parent), kind_(kind), client_(client) {
    connect(client_, &DatabaseClient::databaseChanged, this, &RecordCount::refresh);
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
