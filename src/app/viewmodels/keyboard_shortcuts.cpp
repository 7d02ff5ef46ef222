#include "keyboard_shortcuts.h"

#include <QKeySequence>

QStringList KeyboardShortcuts::tabs() {
    return {QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3"), QStringLiteral("Ctrl+4")};
}

QString KeyboardShortcuts::find() { return QStringLiteral("Ctrl+F"); }

QString KeyboardShortcuts::newChart() { return QStringLiteral("Ctrl+N"); }

QString KeyboardShortcuts::save() { return QStringLiteral("Ctrl+S"); }

QString KeyboardShortcuts::back() { return QStringLiteral("Esc"); }

// Ctrl+= is the key that carries "+" on most layouts; Ctrl++ (the same key
// with Shift, or the keypad's plus) works as well.
QString KeyboardShortcuts::zoomIn() { return QStringLiteral("Ctrl+="); }

QString KeyboardShortcuts::zoomInShifted() { return QStringLiteral("Ctrl++"); }

QString KeyboardShortcuts::zoomOut() { return QStringLiteral("Ctrl+-"); }

QString KeyboardShortcuts::zoomReset() { return QStringLiteral("Ctrl+0"); }

QString KeyboardShortcuts::hint(const QString& label, const QString& sequence) {
    const QString keys = QKeySequence(sequence, QKeySequence::PortableText).toString(QKeySequence::NativeText);
    if (keys.isEmpty()) return label;
    return QStringLiteral("%1（%2）").arg(label, keys);
}
