/*
 * Maps the interface languages to their codes and native names through one table, which also fixes
 * the menu order. The lookups scan kLocales, so a new language needs a row there as well as an
 * enum value.
 */
#include "platform/localization/AppLocale.h"

namespace linguaset {

namespace {

struct LocaleRow
{
    AppLocale locale;
    const char16_t *code;
    const char16_t *displayName;
};

// Every supported locale in menu order; the first is the fallback.
constexpr LocaleRow kLocales[] = {
    {AppLocale::en, u"en", u"English"},  {AppLocale::fr, u"fr", u"Français"},
    {AppLocale::es, u"es", u"Español"},  {AppLocale::de, u"de", u"Deutsch"},
    {AppLocale::it, u"it", u"Italiano"},
};

const LocaleRow &row(AppLocale locale)
{
    for (const LocaleRow &r : kLocales) {
        if (r.locale == locale)
            return r;
    }
    // A locale without a row is treated as English, the first row.
    return kLocales[0];
}

} // namespace

QList<AppLocale> supportedLocales()
{
    QList<AppLocale> out;
    for (const LocaleRow &r : kLocales)
        out.append(r.locale);
    return out;
}

QString localeCode(AppLocale locale)
{
    return QString::fromUtf16(row(locale).code);
}

std::optional<AppLocale> localeFromCode(QStringView code)
{
    for (const LocaleRow &r : kLocales) {
        // The match is exact: "fr" is found, "FR" and "fr-CA" are not.
        if (code == QStringView(r.code))
            return r.locale;
    }
    return std::nullopt;
}

QString localeDisplayName(AppLocale locale)
{
    return QString::fromUtf16(row(locale).displayName);
}

} // namespace linguaset
