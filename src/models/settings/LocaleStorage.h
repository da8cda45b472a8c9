#pragma once

#include "platform/localization/LocaleStorageProtocol.h"
#include "shared/KeyValueStore.h"

#include <QStringList>

// Keeps the user's chosen interface language under "selectedLanguage".
class LocaleStorage : public linguaset::LocaleStorageProtocol
{
public:
    // The store must outlive the storage; by default the standard settings store.
    explicit LocaleStorage(KeyValueStore &userDefaults);
    LocaleStorage();

    // The program-wide storage over the standard store, made on first use.
    static LocaleStorage &shared();

    // The locale whose code equals the stored text exactly; none when absent or unknown.
    std::optional<linguaset::AppLocale> loadLocale() override;
    // Stores the two-letter code of a supported locale; anything else is refused and logged.
    void saveLocale(linguaset::AppLocale locale) override;

    // The language to start with: the stored choice, else the first preferred system language
    // when supported, else English.
    linguaset::AppLocale chooseUILanguage(const QStringList &preferredLanguages);

private:
    KeyValueStore &m_userDefaults;
};

// The program-wide locale storage.
LocaleStorage &localeStorage();
