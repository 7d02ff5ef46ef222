/*
 * Holds the marked ids in marking order; each edit of the list ends in changed(), which raises the
 * revision before signalling.
 */
#include "viewmodels/record_selection.h"

RecordSelection::RecordSelection(QObject* parent) : QObject(parent) {}

void RecordSelection::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    // Emptied before activeChanged goes out, so its handlers already read no marks.
    ids_.clear();
    emit activeChanged();
    changed();
}

QVariantList RecordSelection::ids() const {
    QVariantList list;
    for (const qint64 id : ids_) list.append(id);
    return list;
}

QString RecordSelection::countText() const { return QStringLiteral("已选 %1 条").arg(ids_.size()); }

bool RecordSelection::tap(const QVariant& id) {
    if (!active_) return false;
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    // An id that is no number marks nothing, yet the tap counts as used.
    if (!ok) return true;
    // Marking again appends: with 3, 5 marked, two taps on 3 leave 5, 3.
    if (!ids_.removeOne(value)) ids_.append(value);
    changed();
    return true;
}

bool RecordSelection::contains(const QVariant& id, int /*revision*/) const {
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    return ok && ids_.contains(value);
}

void RecordSelection::clear() {
    if (ids_.isEmpty()) return;
    ids_.clear();
    changed();
}

void RecordSelection::changed() {
    ++revision_;
    emit selectionChanged();
}
