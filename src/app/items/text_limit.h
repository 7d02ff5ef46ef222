#pragma once
// The length a text field may take, the same the store allows for the field it
// feeds, kept at the field itself: typed or pasted text past the limit is not
// taken in, and the field says so in a sentence under it instead of the save
// failing later with the text already written.
//
// Declared inside the field, which it watches (a TextArea or a TextField):
//
//     TextArea {
//         id: question
//         TextLimit { id: questionLimit; field: TextLimit.Question; label: "卦题" }
//     }
//     Label { visible: questionLimit.message.length > 0; text: questionLimit.message }
//
// Qt Quick's multi-line field has no `maximumLength`, and a single-line one
// cuts a paste silently; this cuts at the same place for both and names the
// limit and what was left out. Characters are counted as the store counts
// them, by code point (an emoji is one), and a cut never splits one.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

class TextLimit : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Field field READ field WRITE setField NOTIFY limitChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(int limit READ limit NOTIFY limitChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    /// What the field holds, and so its limit in the store.
    enum class Field { Question, Name, Summary };
    Q_ENUM(Field)

    explicit TextLimit(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] Field field() const { return field_; }
    void setField(Field field);
    [[nodiscard]] QString label() const { return label_; }
    void setLabel(const QString& label);
    /// Characters the field takes.
    [[nodiscard]] int limit() const;
    /// "卦题最多 2000 字，多出的 15 字没有收入" after a cut, while the field is
    /// full; empty otherwise.
    [[nodiscard]] QString message() const { return message_; }

    /// The characters of `text` as the store counts them.
    [[nodiscard]] static int characters(const QString& text);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void limitChanged();
    void labelChanged();
    void messageChanged();

private slots:
    /// Cuts the field's text to the limit when it is longer.
    void check();

private:
    void setMessage(const QString& message);

    Field field_ = Field::Question;
    QString label_;
    QString message_;
    QPointer<QObject> target_;
};
