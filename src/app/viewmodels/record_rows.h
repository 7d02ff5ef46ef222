#pragma once
// The rows of a record list as its ListView shows them. A record list answers
// every query (a search keystroke, a change, new filters) with a reset, and a
// ListView answers a reset by destroying every delegate on screen and
// building them anew: with a page of cards that is most of a frame. This
// model stands between the two and turns each reset of the list into the
// changes it made: the rows both results begin and end with stay where they
// are, only the difference in length is inserted or removed at the end of the
// span between them, and the rows of that span are changed in place (the
// delegates kept, their texts read again); every row is, when the records
// themselves may have changed. Its data are the list's own, row for row.
//
// After a reset the view is asked back to the first row (`replaced`), as a
// reset of its model would have put it.

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "record_list_model.h"

class RecordRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RecordListModel* source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit RecordRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    [[nodiscard]] RecordListModel* source() const { return source_; }
    void setSource(RecordListModel* source);

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    /// The list's result was replaced (a reset of the list): the view goes
    /// back to its first row.
    void replaced();

private:
    void follow();
    void resetAll();

    QPointer<RecordListModel> source_;
    /// The ids of the rows as this model last told its views, and the
    /// source's content generation then.
    std::vector<std::int64_t> ids_;
    std::uint64_t generation_ = 0;
};
