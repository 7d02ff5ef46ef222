#pragma once
// The width of the list beside the chart in a wide window. The list keeps the
// width last chosen (the theme stores it between runs, within 320–720) as far
// as the window leaves the chart pane its room (480 px, more while text is
// zoomed past 100 %: a chart's table grows with its text) and the handle
// between them. The window shows two panes from 1100 px, or from the width
// that holds the compact rail, the narrowest list and the chart's room. The handle is dragged with the mouse (the width where the drag ends is
// kept) or, focused, moved by the keys: Left and Right a step of 16 px, Home
// the narrowest, End the widest the window allows.

#include <QtQml/qqmlregistration.h>
#include <QObject>

class Theme;

class ListPaneSplit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The width of the split holding both panes and the handle.
    Q_PROPERTY(qreal splitWidth READ splitWidth WRITE setSplitWidth NOTIFY splitWidthChanged)
    /// The list's width as drawn now (what a key steps from, what a drag left).
    Q_PROPERTY(qreal shownWidth READ shownWidth WRITE setShownWidth NOTIFY shownWidthChanged)
    /// The handle is being dragged; when the drag ends, the shown width is kept.
    Q_PROPERTY(bool resizing READ resizing WRITE setResizing NOTIFY resizingChanged)
    /// The chart pane's least width: 480 at up to 100 % text, scaled beyond.
    Q_PROPERTY(qreal chartMinimum READ chartMinimum NOTIFY scaleChanged)
    /// The window width from which the list and the chart stand side by side.
    Q_PROPERTY(qreal twoPaneWidth READ twoPaneWidth NOTIFY scaleChanged)
    /// The widest list that still leaves the chart pane its room.
    Q_PROPERTY(qreal listMax READ listMax NOTIFY splitWidthChanged)
    /// The width the list takes: the kept one, within what the window allows.
    Q_PROPERTY(qreal listWidth READ listWidth NOTIFY listWidthChanged)

public:
    static constexpr int kChartMinimum = 480;
    static constexpr int kHandleWidth = 5;
    static constexpr int kKeyStep = 16;
    static constexpr int kTwoPaneWidth = 1100;
    /// The compact rail at 100 % text; it widens with zoomed labels.
    static constexpr int kCompactRail = 72;

    /// Keeps the width in `theme` (the program's theme when null).
    explicit ListPaneSplit(QObject* parent = nullptr);
    ListPaneSplit(Theme* theme, QObject* parent);

    [[nodiscard]] qreal splitWidth() const { return splitWidth_; }
    void setSplitWidth(qreal width);
    [[nodiscard]] qreal shownWidth() const { return shownWidth_; }
    void setShownWidth(qreal width);
    [[nodiscard]] bool resizing() const { return resizing_; }
    void setResizing(bool resizing);
    [[nodiscard]] qreal chartMinimum() const;
    [[nodiscard]] qreal twoPaneWidth() const;
    [[nodiscard]] qreal listMax() const;
    [[nodiscard]] qreal listWidth() const;

    /// Keeps `width` as the list's width (brought into the theme's range).
    Q_INVOKABLE void setListWidth(qreal width);
    /// A key pressed on the focused handle: true when it moved the list.
    Q_INVOKABLE bool pressKey(int key);

signals:
    void splitWidthChanged();
    void shownWidthChanged();
    void resizingChanged();
    void listWidthChanged();
    void scaleChanged();

private:
    /// The text scale past 100 % (1 at or below it).
    [[nodiscard]] double growth() const;

    Theme* theme_;
    qreal splitWidth_ = 0;
    qreal shownWidth_ = 0;
    bool resizing_ = false;
};
