/*
 * Holds a field's text to its limit by listening to the field's own change signal.
 * componentComplete() finds the parent field and connects it to check(), which counts, cuts
 * through the field's remove() and sets the message. The cut changes the text, so check() is
 * entered again with the shortened text.
 */
#include "text_limit.h"

#include <QMetaMethod>

#include "store/model/record_limits.h"

void TextLimit::setField(Field field) {
    if (field_ == field) return;
    field_ = field;
    emit limitChanged();
    // The new limit may be lower than the present text's length; before completion there is no
    // target and this does nothing.
    check();
}

void TextLimit::setLabel(const QString& label) {
    if (label_ == label) return;
    label_ = label;
    emit labelChanged();
}

int TextLimit::limit() const {
    switch (field_) {
    case Field::Question: return static_cast<int>(tarnel::store::kMaxQuestionChars);
    case Field::Name: return static_cast<int>(tarnel::store::kMaxNameChars);
    case Field::Summary: return static_cast<int>(tarnel::store::kMaxSummaryChars);
    }
    return 0;
}

int TextLimit::characters(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once, and an unpaired half counts as one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++count;
    }
    return count;
}

void TextLimit::componentComplete() {
    // The field it is declared in; both of Qt Quick's text items have a
    // `textChanged()` signal and a `remove(start, end)` method.
    QObject* field = parent();
    const int signal = field ? field->metaObject()->indexOfSignal("textChanged()") : -1;
    if (signal < 0) {
        qWarning("TextLimit: declare it inside a TextArea or a TextField");
        return;
    }
    target_ = field;
    // Looked up by name, so renaming the slot means changing this string too.
    const int slot = metaObject()->indexOfMethod("check()");
    connect(field, field->metaObject()->method(signal), this, metaObject()->method(slot));
    check();
}

void TextLimit::check() {
    if (!target_) return;
    const QString text = target_->property("text").toString();
    const int count = characters(text);
    const int max = limit();
    if (count <= max) {
        // A text exactly at the limit keeps its message, since every cut ends there; deleting one
        // character clears it.
        if (count < max) setMessage({});
        return;
    }
    // The UTF-16 position after the limit's last character.
    qsizetype cut = 0;
    // With a limit of 2, "a", an emoji and "b" give cut = 1 + 2 = 3, so only "b" goes.
    for (int taken = 0; taken < max; ++taken) {
        cut += text.at(cut).isHighSurrogate() && cut + 1 < text.size() && text.at(cut + 1).isLowSurrogate() ? 2 : 1;
    }
    QMetaObject::invokeMethod(target_, "remove", Q_ARG(int, static_cast<int>(cut)),
                              Q_ARG(int, static_cast<int>(text.size())));
    setMessage(QStringLiteral("%1最多 %2 字，多出的 %3 字没有收入").arg(label_).arg(max).arg(count - max));
}

void TextLimit::setMessage(const QString& message) {
    if (message_ == message) return;
    message_ = message;
    emit messageChanged();
}
