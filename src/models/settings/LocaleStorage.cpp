/*
 * Saves and reads the interface language as a locale code in a key-value store and picks the
 * language to start with. Reading and saving use the same key, and choosing builds on reading.
 * Choosing does not save its result, so a language taken from the system is worked out again next
 * time.
 */
#include "models/settings/LocaleStorage.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/logging/Logger.h"

#include <QLocale>

using linguaset::AppLocale;

LocaleStorage::LocaleStorage(KeyValueStore &userDefaults) : m_userDefaults(userDefaults) {}

// Goes through SettingsUserDefaults::store(), so the defaults are registered before the first
// read.
LocaleStorage::LocaleStorage() : m_userDefaults(SettingsUserDefaults::store()) {}

LocaleStorage &LocaleStorage::shared()
{
    static LocaleStorage storage;
    return storage;
}

LocaleStorage &localeStorage()
{
    return LocaleStorage::shared();
}

std::optional<AppLocale> LocaleStorage::loadLocale()
{
    const std::optional<QString> code = m_userDefaults.string(SettingsUserDefaults::selectedLanguage);
    if (!code)
        return std::nullopt;
    return linguaset::localeFromCode(*code);
}

void LocaleStorage::saveLocale(AppLocale locale)
{
    // An unsupported locale becomes an empty code, which the check below refuses. The previously
    // stored choice then stays in place.
    const QString code =
        linguaset::supportedLocales().contains(locale) ? linguaset::localeCode(locale) : QString();
    if (code.isEmpty()) {
        logweave::uiLogger().info(QStringLiteral("AppLocale: failed to save locale - unsupported locale: ") +
                                  QString::number(int(locale)));
        return;
    }
    m_userDefaults.setValue(code, SettingsUserDefaults::selectedLanguage);
    logweave::uiLogger().info(QStringLiteral("AppLocale: saved new locale: ") + code);
}

AppLocale LocaleStorage::chooseUILanguage(const QStringList &preferredLanguages)
{
    if (const auto stored = loadLocale())
        return *stored;
    if (!preferredLanguages.isEmpty()) {
        // "de-CH", "fr_FR", "it" -> the language part.
        const QString language = QLocale(preferredLanguages.first()).name().section(u'_', 0, 0);
        if (const auto locale = linguaset::localeFromCode(language))
            return *locale;
    }
    return AppLocale::en;
}
