/*
 * Narrows the zone entries by a search text and keeps the result as two lists for QML. The
 * constructor and each changed filter run rebuild, which fills names_ and labels_ in step, so one
 * index means the same zone in both.
 */
#include "zone_choices.h"

#include "core/time/clock_zone.h"

ZoneChoices::ZoneChoices(QObject* parent) : QObject(parent) { rebuild(); }

void ZoneChoices::setFilter(const QString& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    rebuild();
}

QString ZoneChoices::labelOf(const QString& zone) {
    const QString chinese = QString::fromStdString(tarnel::zone::zoneDisplayName(zone.toStdString()));
    // A zone without a separate display name is shown once, not repeated in brackets.
    return chinese == zone ? zone : chinese + QStringLiteral("（") + zone + QStringLiteral("）");
}

void ZoneChoices::rebuild() {
    names_.clear();
    labels_.clear();
    const QString wanted = filter_.trimmed();
    for (const auto& entry : tarnel::zone::zoneEntries()) {
        const QString name = QString::fromStdString(entry.name);
        const QString label = labelOf(name);
        // Case and the blank/underscore difference do not matter: "new york" finds America/New_York.
        QString plain = label;
        plain.replace(QLatin1Char('_'), QLatin1Char(' '));
        QString needle = wanted;
        needle.replace(QLatin1Char('_'), QLatin1Char(' '));
        // The label carries both names, so one search covers the Chinese and the IANA text; an
        // empty needle keeps all zones.
        if (!needle.isEmpty() && !plain.contains(needle, Qt::CaseInsensitive)) continue;
        names_ << name;
        labels_ << label;
    }
    emit choicesChanged();
}
