#pragma once

#include "platform/localization/AppLocale.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

namespace linguaset {

class LocaleStorageProtocol;
class UILocalizableObserver;

// One supported language with the name it shows in a language menu.
struct LanguageInfo
{
    AppLocale locale;
    QString code;
    QString displayName;
};

// The UI texts by key number (see LocalizationKey) in the current language.
// Texts come from the resources ":/translations/<code>.json" ({ "keyName": "text" }).
// A key without a text in the current language falls back to English, then to
// the key's name; a number that names no key gives an empty text.
// text() may be called from any thread; language changes and observer
// callbacks happen on the thread that makes the change.
class Localizer : public QObject
{
    Q_OBJECT

public:
    // The program-wide localizer (English until told otherwise).
    static Localizer &shared();

    explicit Localizer(QObject *parent = nullptr);
    // Reads <translationsDir>/<code>.json instead of the built-in texts.
    explicit Localizer(const QString &translationsDir, QObject *parent = nullptr);
    ~Localizer() override;

    QString text(int key) const;
    // The text with its placeholders %1, %2, ... filled from args in order.
    QString text(int key, const QStringList &args) const;

    static QList<LanguageInfo> supportedLanguages();

    AppLocale locale() const;
    QString languageCode() const;

    // Makes the locale current without storing it; observers hear of a change.
    void setLocale(AppLocale locale);
    // As setLocale(); an unsupported code gives English and logs a warning.
    void setLanguage(const QString &code);
    // The user's choice: stored through the locale storage, then made current.
    void changeLocale(AppLocale locale);

    // Not owned; must outlive its use here. A valid stored locale becomes current.
    void setLocaleStorage(LocaleStorageProtocol *storage);
    LocaleStorageProtocol *localeStorage() const;

    // Used by UILocalizableObserver; observers are not owned.
    void addObserver(UILocalizableObserver *observer);
    void removeObserver(UILocalizableObserver *observer);

    // Fills %1..%99 in one pass; placeholders without an argument stay as they are.
    static QString format(const QString &pattern, const QStringList &args);

Q_SIGNALS:
    void localeChanged(linguaset::AppLocale locale);

private:
    using Table = QHash<QString, QString>;
    const Table &tableLocked(AppLocale locale) const;
    void applyLocale(AppLocale locale);

    const QString m_translationsDir;
    mutable QMutex m_mutex;
    AppLocale m_locale = AppLocale::en;
    mutable std::array<Table, 5> m_tables;
    mutable std::array<bool, 5> m_loaded{};
    mutable QSet<int> m_warnedKeys;
    LocaleStorageProtocol *m_storage = nullptr;
    QList<UILocalizableObserver *> m_observers;
};

} // namespace linguaset
