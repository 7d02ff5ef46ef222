#include "tag_input.h"

#include "store/model/record_limits.h"

namespace tarnel::app {

namespace {

// The separators: the blank, and the commas people type between tags — the
// ASCII one and the full-width "，" and "、" of Chinese text, as the
// spreadsheet import splits them.
bool isComma(QChar c) { return c == u',' || c == u'，' || c == u'、'; }
bool isSeparator(QChar c) { return c.isSpace() || isComma(c); }

/// A piece without the blanks and separators around it: a lone separator
/// (",", "、") is no tag.
QString cleaned(const QString& piece) {
    qsizetype from = 0;
    qsizetype to = piece.size();
    while (from < to && isSeparator(piece.at(from))) ++from;
    while (to > from && isSeparator(piece.at(to - 1))) --to;
    return piece.mid(from, to - from);
}

}  // namespace

TagEdit tagFromEditedText(const QString& text) {
    // A separator standing first (typed into an empty field) does not fire:
    // nothing precedes it that could become a tag.
    qsizetype comma = -1;
    for (qsizetype i = 1; i < text.size() && comma < 0; ++i)
        if (isComma(text.at(i))) comma = i;
    const qsizetype blank = text.indexOf(QLatin1Char(' '), 1);
    if (blank < 0 && comma < 0) return {};
    const QChar separator = blank >= 0 ? QChar(u' ') : text.at(comma);
    const QStringList pieces = text.split(separator);
    // What was typed before the last separator: with one separator typed at the
    // end that is the whole text before it.
    const QString piece = cleaned(pieces.size() >= 2 ? pieces.at(pieces.size() - 2) : pieces.first());
    TagEdit result;
    result.consumed = true;
    if (!piece.isEmpty()) result.tag = piece;
    return result;
}

std::optional<QString> tagFromSubmittedText(const QString& text) {
    const QString tag = cleaned(text);
    if (tag.isEmpty()) return std::nullopt;
    return tag;
}

}  // namespace tarnel::app

void TagInput::setTags(const QStringList& tags) {
    if (tags == tags_) return;
    tags_ = tags;
    emit tagsChanged();
}

void TagInput::add(const QString& tag) {
    // The store's bounds, said at the field rather than at the save.
    if (static_cast<std::size_t>(tags_.size()) >= tarnel::store::kMaxTags) {
        emit refused(QStringLiteral("标签最多%1个").arg(tarnel::store::kMaxTags));
        return;
    }
    if (static_cast<std::size_t>(tag.toStdU32String().size()) > tarnel::store::kMaxTagChars) {
        emit refused(QStringLiteral("每个标签最多%1个字").arg(tarnel::store::kMaxTagChars));
        return;
    }
    tags_.append(tag);
    emit tagsChanged();
}

bool TagInput::edit(const QString& text) {
    const auto result = tarnel::app::tagFromEditedText(text);
    if (result.tag) add(*result.tag);
    return result.consumed;
}

bool TagInput::submit(const QString& text) {
    const auto tag = tarnel::app::tagFromSubmittedText(text);
    if (!tag) return false;
    add(*tag);
    return true;
}

void TagInput::removeAt(int index) {
    if (index < 0 || index >= tags_.size()) return;
    tags_.removeAt(index);
    emit tagsChanged();
}
