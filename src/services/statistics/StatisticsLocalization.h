#pragma once

#include "platform/daemonlink/types/Statistics.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace linguaset {
class Localizer;
}

// The statistics page's texts: row titles, value texts by kind and the sample-time text. Words come
// from the localizer; numbers, sizes and dates follow the given locale (the system's by default).
// Anything missing or unusable reads statisticsMissingValue.
class StatisticsLocalization
{
public:
    explicit StatisticsLocalization(const linguaset::Localizer &localizer, const QLocale &locale = QLocale());

    // The title of one of the 19 row identifiers (exact match); none for any other.
    std::optional<QString> label(const QString &rowIdentifier) const;
    // The value's text by its kind; groupsCounts only affects counts.
    QString text(const StatisticsValue &value, bool groupsCounts) const;
    // The localized "as of" text with the date; none without a (valid) date.
    std::optional<QString> asOfText(const std::optional<QDateTime> &date) const;

    const QLocale &locale() const { return m_locale; }

private:
    // Each takes a usable figure (finite, not negative, at most 2^53).
    QString percentText(double percent) const;
    QString megabytesText(double bytes) const;
    QString countText(double count, bool grouped) const;
    QString millisecondsText(double milliseconds) const;
    QString dateText(const QDateTime &date) const;
    QString keywordText(const QString &keyword) const;

    const linguaset::Localizer &m_localizer;
    QLocale m_locale;
    QLocale m_plainLocale;
    QString m_dateFormat;
};
