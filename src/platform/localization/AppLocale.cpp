#include "platform/localization/AppLocale.h"

namespace linguaset {

QList<AppLocale> supportedLocales()
{
    return {AppLocale::en, AppLocale::fr, AppLocale::es, AppLocale::de, AppLocale::it};
}

QString localeCode(AppLocale locale)
{
    switch (locale) {
    case AppLocale::en: return QStringLiteral("en");
    case AppLocale::fr: return QStringLiteral("fr");
    case AppLocale::es: return QStringLiteral("es");
    case AppLocale::de: return QStringLiteral("de");
    case AppLocale::it: return QStringLiteral("it");
    }
    return QStringLiteral("en");
}

std::optional<AppLocale> localeFromCode(QStringView code)
{
    for (AppLocale locale : supportedLocales()) {
        if (code == localeCode(locale))
            return locale;
    }
    return std::nullopt;
}

QString localeDisplayName(AppLocale locale)
{
    switch (locale) {
    case AppLocale::en: return QStringLiteral("English");
    case AppLocale::fr: return QStringLiteral("Français");
    case AppLocale::es: return QStringLiteral("Español");
    case AppLocale::de: return QStringLiteral("Deutsch");
    case AppLocale::it: return QStringLiteral("Italiano");
    }
    return QStringLiteral("English");
}

} // namespace linguaset
