#include "list_pane_split.h"

#include <algorithm>
#include <cmath>

#include "theme.h"

ListPaneSplit::ListPaneSplit(QObject* parent) : ListPaneSplit(Theme::instance(), parent) {}

ListPaneSplit::ListPaneSplit(Theme* theme, QObject* parent) : QObject(parent), theme_(theme) {
    if (theme_) connect(theme_, &Theme::listPaneWidthChanged, this, &ListPaneSplit::listWidthChanged);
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

qreal ListPaneSplit::listMax() const {
    return std::max<qreal>(kListPaneMin, splitWidth_ - kChartMinimum - kHandleWidth);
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
