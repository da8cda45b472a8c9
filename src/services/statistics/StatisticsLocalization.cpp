/*
 * Turns row identifiers and typed statistics values into display text. text() screens the number
 * first, then chooses a formatter by the value's kind, and falls back to the missing-value dash
 * when there is nothing usable. Words are looked up through the localizer on each call, while the
 * date pattern and the ungrouped number locale are prepared once in the constructor. The localizer
 * is held by reference and must outlive the object.
 */
#include "services/statistics/StatisticsLocalization.h"

#include "platform/localization/Localizer.h"
#include "services/statistics/StatisticsRecords.h"
#include "shared/LocalizationKey.h"

#include <cmath>

namespace {

// Largest double below which every whole number is exact; anything beyond is not a real figure.
constexpr double kLargestFigure = 9007199254740992.0;
// 1024 × 1024, so sizes are counted in binary megabytes.
constexpr double kBytesPerMegabyte = 1048576.0;

// Negative, non-finite and absurdly large figures are treated as missing.
bool usable(double number)
{
    // The upper bound also keeps the later conversions to qint64 within range.
    return std::isfinite(number) && number >= 0 && number <= kLargestFigure;
}

struct Keyword
{
    const char16_t *name;
    int key;
};

// Matched exactly, including case. A keyword that is not listed here is tried as a data residency
// value in keywordText.
const Keyword kKeywords[] = {
    {u"wireGuard", LocalizationKey::statisticsValueWireGuard},
    {u"automatic", LocalizationKey::statisticsValueAutomatic},
    {u"openVpn", LocalizationKey::statisticsValueOpenVpn},
    {u"openVpnLimitedNetwork", LocalizationKey::statisticsValueOpenVpnLimitedNetwork},
    {u"full", LocalizationKey::statisticsValueTunnelModeFull},
    {u"splitInclude", LocalizationKey::statisticsValueTunnelModeSplitInclude},
    {u"splitExclude", LocalizationKey::statisticsValueTunnelModeSplitExclude},
    {u"valid", LocalizationKey::statisticsValueCertificateValid},
    {u"notValid", LocalizationKey::statisticsValueCertificateNotValid},
    {u"missing", LocalizationKey::statisticsValueCertificateMissing},
    {u"compliant", LocalizationKey::statisticsValuePostureCompliant},
    {u"nonCompliant", LocalizationKey::statisticsValuePostureNonCompliant},
    {u"on", LocalizationKey::statisticsValueInternetAccessOn},
    {u"off", LocalizationKey::statisticsValueInternetAccessOff},
};

// The locale's medium date: its long date without the weekday and with short month names.
QString mediumDateFormat(const QLocale &locale)
{
    // For example, "dddd, MMMM d, yyyy" loses "dddd, " and then becomes "MMM d, yyyy".
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Each "dddd" with the comma or full stop and the spaces after it (by hand: a regular expression
    // would map its library when the tray starts).
    for (qsizetype at = format.indexOf(u"dddd"); at >= 0; at = format.indexOf(u"dddd", at)) {
        qsizetype end = at + 4;
        if (end < format.size() && (format.at(end) == u',' || format.at(end) == u'.'))
            ++end;
        while (end < format.size() && format.at(end).isSpace())
            ++end;
        // The rest of the pattern moves up to this position, so the next search starts from the
        // same index.
        format.remove(at, end - at);
    }
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return format.trimmed();
}

} // namespace

StatisticsLocalization::StatisticsLocalization(const linguaset::Localizer &localizer, const QLocale &locale)
    : m_localizer(localizer), m_locale(locale), m_plainLocale(m_locale),
      m_dateFormat(mediumDateFormat(m_locale))
{
    // Adds to the locale's own options instead of replacing them.
    m_plainLocale.setNumberOptions(m_locale.numberOptions() | QLocale::OmitGroupSeparator);
}

std::optional<QString> StatisticsLocalization::label(const QString &rowIdentifier) const
{
    const auto id = statisticsRowIdentifierFromRawValue(rowIdentifier);
    if (!id)
        return std::nullopt;
    // The title is found by offset, so the row keys must be consecutive and in the same order as
    // the row identifier enum.
    return m_localizer.text(LocalizationKey::statisticsRowUserName + static_cast<int>(*id));
}

QString StatisticsLocalization::text(const StatisticsValue &value, bool groupsCounts) const
{
    // An unusable number becomes none here, so the numeric cases below need only one test.
    const std::optional<double> number =
        value.number && usable(*value.number) ? value.number : std::optional<double>();
    switch (value.kind) {
    case StatisticsValueKind::none:
        return statisticsMissingValue;
    case StatisticsValueKind::text:
        return value.string ? *value.string : statisticsMissingValue;
    case StatisticsValueKind::percent:
        return number ? percentText(*number) : statisticsMissingValue;
    case StatisticsValueKind::bytes:
        return number ? megabytesText(*number) : statisticsMissingValue;
    case StatisticsValueKind::count:
        return number ? countText(*number, groupsCounts) : statisticsMissingValue;
    case StatisticsValueKind::milliseconds:
        return number ? millisecondsText(*number) : statisticsMissingValue;
    case StatisticsValueKind::date:
        return value.date && value.date->isValid() ? dateText(*value.date) : statisticsMissingValue;
    case StatisticsValueKind::keyword:
        return value.string ? keywordText(*value.string) : statisticsMissingValue;
    }
    return statisticsMissingValue;
}

std::optional<QString> StatisticsLocalization::asOfText(const std::optional<QDateTime> &date) const
{
    if (!date || !date->isValid())
        return std::nullopt;
    return m_localizer.text(LocalizationKey::statisticsAsOf, {dateText(*date)});
}

QString StatisticsLocalization::percentText(double percent) const
{
    // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3. The shortest format drops a
    // trailing zero, so 12.96 reads 13.
    const double rounded = std::round(percent * 10.0) / 10.0;
    const QString number = m_locale.toString(rounded, 'f', QLocale::FloatingPointShortest);
    // Where the locale writes a space before the sign, a no-break one.
    switch (m_locale.language()) {
    case QLocale::French:
        return number + QChar(0x202F) + m_locale.percent();
    case QLocale::German:
    case QLocale::Spanish:
        return number + QChar(0x00A0) + m_locale.percent();
    default:
        return number + m_locale.percent();
    }
}

QString StatisticsLocalization::megabytesText(double bytes) const
{
    const qint64 whole = static_cast<qint64>(bytes);
    // For example, 1572864 bytes give 1.5. There is no larger unit, so a gigabyte reads as 1024
    // megabytes.
    const double megabytes = std::round(double(whole) / kBytesPerMegabyte * 10.0) / 10.0;
    const QString unit = m_locale.language() == QLocale::French ? QStringLiteral("Mo") : QStringLiteral("MB");
    return m_locale.toString(megabytes, 'f', QLocale::FloatingPointShortest) + QLatin1Char(' ') + unit;
}

QString StatisticsLocalization::countText(double count, bool grouped) const
{
    // Halves round away from zero, so 2.5 becomes 3. In US English 1500 reads "1,500" when grouped
    // and "1500" otherwise.
    const qint64 whole = std::llround(count);
    return grouped ? m_locale.toString(whole) : m_plainLocale.toString(whole);
}

QString StatisticsLocalization::millisecondsText(double milliseconds) const
{
    return m_locale.toString(std::llround(milliseconds)) + QStringLiteral(" ms");
}

QString StatisticsLocalization::dateText(const QDateTime &date) const
{
    // Converted before date and time are split, so that both belong to the user's zone: 23:30 UTC
    // reads 01:30 of the next day at UTC+2.
    const QDateTime local = date.toLocalTime();
    return m_locale.toString(local.date(), m_dateFormat) + QLatin1Char(' ') +
           m_locale.toString(local.time(), QLocale::ShortFormat);
}

QString StatisticsLocalization::keywordText(const QString &keyword) const
{
    for (const Keyword &entry : kKeywords) {
        if (keyword == QStringView(entry.name))
            return m_localizer.text(entry.key);
    }
    // Residency values are shown in capitals without translation. Any other unknown keyword gives
    // the dash, so raw daemon strings do not reach the page.
    if (StatisticsDataResidency::allCases().contains(keyword))
        return keyword.toUpper();
    return statisticsMissingValue;
}
