/*
 * Maps statistics cards between enum values, raw strings and localized titles, and builds the
 * cards shown at first. The enum, the list of identifiers and the title keys must stay in step.
 */
#include "services/statistics/StatisticsRecords.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

QList<StatisticsCardIdentifier> allStatisticsCardIdentifiers()
{
    // The reverse lookup and the title map walk this list, so a card left out here would be
    // unknown to both.
    return {StatisticsCardIdentifier::cpu, StatisticsCardIdentifier::memory, StatisticsCardIdentifier::sent,
            StatisticsCardIdentifier::received};
}

QString statisticsCardRawValue(StatisticsCardIdentifier id)
{
    switch (id) {
    case StatisticsCardIdentifier::cpu:
        return QStringLiteral("cpu");
    case StatisticsCardIdentifier::memory:
        return QStringLiteral("memory");
    case StatisticsCardIdentifier::sent:
        return QStringLiteral("sent");
    case StatisticsCardIdentifier::received:
        return QStringLiteral("received");
    }
    return {};
}

std::optional<StatisticsCardIdentifier> statisticsCardFromRawValue(const QString &raw)
{
    for (StatisticsCardIdentifier id : allStatisticsCardIdentifiers()) {
        // Compares against the forward mapping, which keeps the strings in one place.
        if (statisticsCardRawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

QString statisticsCardTitle(StatisticsCardIdentifier id, const linguaset::Localizer &localizer)
{
    // Found by offset: cpu is 0 and uses the first key, received is 3 and uses the key three
    // places later.
    return localizer.text(LocalizationKey::statisticsCardCpu + static_cast<int>(id));
}

QHash<QString, QString> statisticsCardLocalizedTitles(const linguaset::Localizer &localizer)
{
    QHash<QString, QString> titles;
    for (StatisticsCardIdentifier id : allStatisticsCardIdentifiers())
        titles.insert(statisticsCardRawValue(id), statisticsCardTitle(id, localizer));
    return titles;
}

QList<DisplayCard> DisplayCard::defaultCards(const linguaset::Localizer &localizer)
{
    QList<DisplayCard> cards;
    // Sent and received are left out, as they appear only once a measurement supplies both counts.
    for (StatisticsCardIdentifier id : {StatisticsCardIdentifier::cpu, StatisticsCardIdentifier::memory})
        cards.append(
            {statisticsCardRawValue(id), statisticsCardTitle(id, localizer), statisticsMissingValue});
    return cards;
}
