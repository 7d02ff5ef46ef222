#include "list_pane_split.h"

#include <algorithm>
#include <cmath>

#include "theme.h"

ListPaneSplit::ListPaneSplit(QObject* parent) : ListPaneSplit(Theme::instance(), parent) {}

ListPaneSplit::ListPaneSplit(Theme* theme, QObject* parent) : QObject(parent), theme_(theme) {
    if (!theme_) return;
    connect(theme_, &Theme::listPaneWidthChanged, this, &ListPaneSplit::listWidthChanged);
    connect(theme_, &Theme::textScaleChanged, this, [this] {
        emit scaleChanged();
        emit splitWidthChanged();  // the widest list moves with the chart's room
        emit listWidthChanged();
    });
}

void ListPaneSplit::setSplitWidth(qreal width) {
    if (qFuzzyCompare(width, splitWidth_)) return;
    splitWidth_ = width;
    emit splitWidthChanged();
    emit listWidthChanged();
}

void ListPaneSplit::setShownWidth(qreal width) {
    if (qFuzzyCompare(width, shownWidth_)) return;
    shownWidth_ = width;
    emit shownWidthChanged();
}

void ListPaneSplit::setResizing(bool resizing) {
    if (resizing == resizing_) return;
    resizing_ = resizing;
    emit resizingChanged();
    // A drag ends: the width it left is kept, and the list again follows it.
    if (!resizing_) setListWidth(shownWidth_);
    emit listWidthChanged();
}

double ListPaneSplit::growth() const { return theme_ ? std::max(1.0, theme_->textScale()) : 1.0; }

qreal ListPaneSplit::chartMinimum() const { return std::ceil(kChartMinimum * growth()); }

qreal ListPaneSplit::twoPaneWidth() const {
    const qreal needed = std::ceil(kCompactRail * growth()) + kListPaneMin + kHandleWidth + chartMinimum();
    return std::max<qreal>(kTwoPaneWidth, needed);
}

qreal ListPaneSplit::listMax() const {
    return std::max<qreal>(kListPaneMin, splitWidth_ - chartMinimum() - kHandleWidth);
}

qreal ListPaneSplit::listWidth() const {
    const int kept = theme_ ? theme_->listPaneWidth() : kListPaneDefault;
    return std::min<qreal>(kept, listMax());
}

void ListPaneSplit::setListWidth(qreal width) {
    if (theme_) theme_->setListPaneWidth(static_cast<int>(std::lround(width)));
    // Announced even when the kept width holds: a drag may have left the
    // list elsewhere, and it goes back to the kept width.
    emit listWidthChanged();
}

bool ListPaneSplit::pressKey(int key) {
    switch (key) {
        case Qt::Key_Left: setListWidth(shownWidth_ - kKeyStep); return true;
        case Qt::Key_Right: setListWidth(std::min(listMax(), shownWidth_ + kKeyStep)); return true;
        case Qt::Key_Home: setListWidth(0); return true;  // the theme's narrowest
        case Qt::Key_End: setListWidth(listMax()); return true;
        default: return false;
    }
}
