#include "record_rows.h"

#include <algorithm>

void RecordRows::setSource(RecordListModel* source) {
    if (source_ == source) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &QAbstractItemModel::modelReset, this, &RecordRows::follow);
        connect(source_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                    emit dataChanged(index(from.row()), index(to.row()), roles);
                });
        // The record lists change only by resets; anything else is taken whole.
        for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(source_, signal, this, &RecordRows::resetAll);
        connect(source_, &QAbstractItemModel::rowsMoved, this, &RecordRows::resetAll);
        connect(source_, &QAbstractItemModel::layoutChanged, this, &RecordRows::resetAll);
        connect(source_, &QObject::destroyed, this, &RecordRows::resetAll);
    }
    resetAll();
    emit sourceChanged();
}

int RecordRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

QVariant RecordRows::data(const QModelIndex& index, int role) const {
    if (!source_ || !index.isValid() || index.row() >= static_cast<int>(ids_.size())) return {};
    return source_->data(source_->index(index.row()), role);
}

QHash<int, QByteArray> RecordRows::roleNames() const {
    return source_ ? source_->roleNames() : QHash<int, QByteArray>();
}

void RecordRows::resetAll() {
    beginResetModel();
    ids_ = source_ ? source_->ids() : std::vector<std::int64_t>();
    generation_ = source_ ? source_->contentGeneration() : 0;
    endResetModel();
}

void RecordRows::follow() {
    const std::vector<std::int64_t>& next = source_->ids();
    const std::size_t n = ids_.size(), m = next.size();
    // Rows both results begin with, and (after those) end with.
    std::size_t head = 0;
    while (head < n && head < m && ids_[head] == next[head]) ++head;
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && ids_[n - 1 - tail] == next[m - 1 - tail]) ++tail;
    const std::size_t oldSpan = n - head - tail, newSpan = m - head - tail;
    // The difference in length is inserted or removed at the end of the
    // span between, so the rows before and after it keep their places.
    const int first = static_cast<int>(head + std::min(oldSpan, newSpan));
    if (oldSpan > newSpan) {
        beginRemoveRows({}, first, first + static_cast<int>(oldSpan - newSpan) - 1);
        ids_.erase(ids_.begin() + first, ids_.begin() + first + static_cast<std::ptrdiff_t>(oldSpan - newSpan));
        endRemoveRows();
    } else if (newSpan > oldSpan) {
        beginInsertRows({}, first, first + static_cast<int>(newSpan - oldSpan) - 1);
        ids_.insert(ids_.begin() + first, next.begin() + first,
                    next.begin() + first + static_cast<std::ptrdiff_t>(newSpan - oldSpan));
        endInsertRows();
    }
    ids_ = next;
    const std::uint64_t generation = source_->contentGeneration();
    if (generation != generation_) {
        // A write or another file: any row may show other texts.
        generation_ = generation;
        if (m > 0) emit dataChanged(index(0), index(static_cast<int>(m) - 1));
    } else if (const std::size_t changed = std::min(oldSpan, newSpan); changed > 0) {
        // The same records: only the rows that now hold another one.
        emit dataChanged(index(static_cast<int>(head)), index(static_cast<int>(head + changed) - 1));
    }
    emit replaced();
}
