/*
 * Turns the typed text into a short ranked list of chart facts. A new draft, new text and the
 * draft's own signals all end in update(), which rebuilds the list and announces it only when it
 * differs. The facts come from known_, a cache for one kind that is filled on the first non-empty
 * text, so an untouched field costs no store read.
 */
#include "fact_suggestions.h"

#include <algorithm>

#include "core/facts/chart_facts.h"
#include "database_client.h"
#include "filter_draft.h"
#include "record_list_model.h"

FactSuggestions::FactSuggestions(QObject* parent) : QObject(parent) {}

void FactSuggestions::setDraft(FilterDraft* draft) {
    if (draft == draft_) return;
    // Without this, edits to the former draft would go on refreshing these suggestions.
    if (draft_) disconnect(draft_, nullptr, this, nullptr);
    draft_ = draft;
    if (draft_) {
        // The chosen facts drop out of the suggestions; another kind reads its own.
        connect(draft_, &FilterDraft::changed, this, &FactSuggestions::update);
        connect(draft_, &FilterDraft::targetChanged, this, &FactSuggestions::reload);
    }
    emit draftChanged();
    reload();
}

void FactSuggestions::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
    update();
}

tarnel::store::Database* FactSuggestions::database() const {
    // The shared client serves only when there is no draft or no list; a list whose own client is
    // null gives no database.
    auto* client = draft_ && draft_->list() ? draft_->list()->databaseClient() : DatabaseClient::instance();
    return client ? client->database() : nullptr;
}

void FactSuggestions::reload() {
    known_.reset();
    update();
}

void FactSuggestions::update() {
    QVariantList next;
    const auto needle = tarnel::facts::normalFact(text_.toStdString());
    if (draft_ && !needle.empty()) {
        if (!known_ || knownKind_ != draft_->kind()) {
            // An empty cache is set before the read, so a null database or an exception leaves it
            // filled with nothing, and later keystrokes do not retry until reload() or another
            // kind.
            known_.emplace();
            knownKind_ = draft_->kind();
            try {
                if (auto* db = database()) *known_ = db->knownFacts(static_cast<tarnel::ChartKind>(knownKind_));
            } catch (const std::exception&) {
                // A store that cannot be read suggests nothing; the field still takes what is typed.
            }
        }
        const auto& chosen = draft_->value().facts;
        // These point into known_, which must not change until the loop below has copied the texts
        // out.
        std::vector<const tarnel::store::Database::FactCount*> hits;
        for (const auto& k : *known_) {
            if (k.fact.find(needle) == std::string::npos) continue;
            if (std::find(chosen.begin(), chosen.end(), k.fact) != chosen.end()) continue;
            hits.push_back(&k);
        }
        // Those that begin with the text first (typing a key lists its values),
        // then the commonest; the facts' own order breaks ties.
        const auto starts = [&](const auto* k) { return k->fact.rfind(needle, 0) == 0; };
        // A fact beginning with the needle and held by 2 records comes before one that merely
        // contains it and is held by 40.
        std::stable_sort(hits.begin(), hits.end(), [&](const auto* a, const auto* b) {
            if (starts(a) != starts(b)) return starts(a);
            return a->records > b->records;
        });
        for (std::size_t i = 0; i < hits.size() && i < static_cast<std::size_t>(kShown); ++i) {
            const auto fact = QString::fromStdString(hits[i]->fact);
            next.append(
                QVariantMap{{QStringLiteral("fact"), fact},
                            {QStringLiteral("label"), QStringLiteral("%1（%2条）").arg(fact).arg(hits[i]->records)}});
        }
    }
    if (next == suggestions_) return;
    suggestions_ = next;
    emit suggestionsChanged();
}
