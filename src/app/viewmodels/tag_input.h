#pragma once
// The tag field's rules, shared by the three chart pages. Separators are the
// blank and the commas ",", "，" and "、" (the import splits tags at the same
// ones): once the text holds a separator after its first character, the text
// is split at that separator (a blank is looked for before a comma), the
// second-to-last piece, without the blanks and separators around it, becomes
// a tag when anything is left, and the field is emptied. Enter adds the whole
// text the same way; a lone separator adds nothing. Equal tags may repeat;
// tags keep the order of entry.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarnel::app {

struct TagEdit {
    /// The separator rule fired: the field is to be emptied.
    bool consumed = false;
    /// The tag it gives; nothing for an empty piece.
    std::optional<QString> tag;
};

/// The rule applied to the field's text after an edit.
TagEdit tagFromEditedText(const QString& text);
/// Enter: the text without blanks and separators around it, or nothing when
/// nothing is left.
std::optional<QString> tagFromSubmittedText(const QString& text);

}  // namespace tarnel::app

/// The tag list behind one tag field.
class TagInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)

public:
    explicit TagInput(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QStringList tags() const { return tags_; }
    void setTags(const QStringList& tags);

    /// The field's text changed; returns true when the field is to be emptied.
    Q_INVOKABLE bool edit(const QString& text);
    /// Enter pressed; returns true when the field is to be emptied.
    Q_INVOKABLE bool submit(const QString& text);
    Q_INVOKABLE void removeAt(int index);

signals:
    void tagsChanged();
    /// A tag was not added: the list is full or the tag too long (Chinese, the limit named).
    void refused(const QString& message);

private:
    void add(const QString& tag);
    QStringList tags_;
};
