#include "keyboard_shortcuts.h"

#include <QKeySequence>

QStringList KeyboardShortcuts::tabs() {
    return {QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+3"), QStringLiteral("Ctrl+4")};
}

QString KeyboardShortcuts::find() { return QStringLiteral("Ctrl+F"); }

QString KeyboardShortcuts::newChart() { return QStringLiteral("Ctrl+N"); }

QString KeyboardShortcuts::save() { return QStringLiteral("Ctrl+S"); }

QString KeyboardShortcuts::back() { return QStringLiteral("Esc"); }

QString KeyboardShortcuts::hint(const QString& label, const QString& sequence) {
    const QString keys = QKeySequence(sequence, QKeySequence::PortableText).toString(QKeySequence::NativeText);
    if (keys.isEmpty()) return label;
    return QStringLiteral("%1（%2）").arg(label, keys);
}
