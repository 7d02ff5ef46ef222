#pragma once
// How many of a record's tags a list card draws as chips. A record holds up
// to 50 tags; a card shows the first `maxChips` and a "+N" chip counting the
// rest (its description still reads them all). On a card's single line the
// chips share the width: as many as fit at 56 px or more each (a character
// and its ellipsis), beside the "+N" chip when some are left out, each chip
// narrowed to its share.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>

class ChipFit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY inputsChanged)
    Q_PROPERTY(int maxChips READ maxChips WRITE setMaxChips NOTIFY inputsChanged)
    /// The chips share one line (a dense card) instead of wrapping.
    Q_PROPERTY(bool singleLine READ singleLine WRITE setSingleLine NOTIFY inputsChanged)
    /// The width the chips are laid in, and the gap between two.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY inputsChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY inputsChanged)
    /// The "+N" chip's width as drawn.
    Q_PROPERTY(qreal moreWidth READ moreWidth WRITE setMoreWidth NOTIFY inputsChanged)

    /// How many chips fit (on one line), whatever the tags.
    Q_PROPERTY(int fitCount READ fitCount NOTIFY inputsChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY inputsChanged)
    /// Tags left out of the row, counted by the "+N" chip.
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY inputsChanged)
    Q_PROPERTY(QStringList shownTags READ shownTags NOTIFY inputsChanged)
    /// The widest a chip may be: its share of a single line, else the width.
    Q_PROPERTY(qreal chipLimit READ chipLimit NOTIFY inputsChanged)

public:
    /// The narrowest chip: a character and its ellipsis.
    static constexpr qreal kMinChip = 56;
    /// Room kept for the "+N" chip (about 44 wide) and its gap.
    static constexpr qreal kCountRoom = 52;

    explicit ChipFit(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QStringList tags() const { return tags_; }
    void setTags(const QStringList& tags);
    [[nodiscard]] int maxChips() const { return maxChips_; }
    void setMaxChips(int count);
    [[nodiscard]] bool singleLine() const { return singleLine_; }
    void setSingleLine(bool single);
    [[nodiscard]] qreal width() const { return width_; }
    void setWidth(qreal width);
    [[nodiscard]] qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);
    [[nodiscard]] qreal moreWidth() const { return moreWidth_; }
    void setMoreWidth(qreal width);

    [[nodiscard]] int fitCount() const;
    [[nodiscard]] int shownCount() const;
    [[nodiscard]] int hiddenCount() const { return static_cast<int>(tags_.size()) - shownCount(); }
    [[nodiscard]] QStringList shownTags() const { return tags_.mid(0, shownCount()); }
    [[nodiscard]] qreal chipLimit() const;

signals:
    void inputsChanged();

private:
    template <typename T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        emit inputsChanged();
    }

    QStringList tags_;
    int maxChips_ = 5;
    bool singleLine_ = false;
    qreal width_ = 0;
    qreal spacing_ = 8;
    qreal moreWidth_ = 0;
};
