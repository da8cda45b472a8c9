/*
 * Looks UI texts up by key number and switches the current language. A lookup turns the number
 * into a name, searches the current locale's table and then the English one; a table is read from
 * JSON on first use and kept. Language changes end in applyLocale(), which swaps the locale under
 * the mutex, then calls the observers and emits the signal with the mutex released, so callbacks
 * can call text() or removeObserver() without deadlock. The same mutex guards the tables, warned
 * keys, storage pointer and observer list.
 */
#include "platform/localization/Localizer.h"

#include "platform/localization/KeyNames.h"
#include "platform/localization/LocaleStorageProtocol.h"
#include "platform/localization/UILocalizableObserver.h"
#include "platform/logging/Logger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

// Resources live in the static library; register them before the first lookup.
static void initLocalizationResources()
{
    // Runs once however many localizers are built. The function stands outside the namespace
    // because Q_INIT_RESOURCE does not work inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(localization_translations);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace linguaset {

namespace {

// Index into m_tables and m_loaded, which have five places each, so a locale's enum value must lie
// in 0 to 4.
std::size_t slot(AppLocale locale)
{
    return static_cast<std::size_t>(locale);
}

// A file that cannot be opened or parsed is logged and gives an empty table, so lookups fall
// through to English or the key's name.
QHash<QString, QString> loadTable(const QString &dir, AppLocale locale)
{
    QHash<QString, QString> table;
    const QString path = dir + u'/' + localeCode(locale) + QStringLiteral(".json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logweave::uiLogger().error(QStringLiteral("Localizer: cannot open ") + path);
        return table;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logweave::uiLogger().error(QStringLiteral("Localizer: malformed ") + path + QStringLiteral(": ") +
                                   error.errorString());
        return table;
    }
    const QJsonObject object = document.object();
    table.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // toString() gives an empty string for a value that is not a string, so such entries are
        // left out like empty texts and their keys fall back.
        const QString value = it.value().toString();
        if (!value.isEmpty())
            table.insert(it.key(), value);
    }
    return table;
}

} // namespace

Localizer &Localizer::shared()
{
    // Never destroyed: observers and late callers may outlive static destruction.
    static Localizer *instance = new Localizer;
    return *instance;
}

Localizer::Localizer(QObject *parent) : Localizer(QStringLiteral(":/translations"), parent) {}

Localizer::Localizer(const QString &translationsDir, QObject *parent)
    : QObject(parent), m_translationsDir(translationsDir)
{
    initLocalizationResources();
    // Lets localeChanged() carry its argument through queued connections.
    qRegisterMetaType<linguaset::AppLocale>();
}

Localizer::~Localizer()
{
    // Clears the back pointers, so that an observer stopping later does not call into a destroyed
    // localizer.
    QMutexLocker lock(&m_mutex);
    for (UILocalizableObserver *observer : std::as_const(m_observers))
        observer->m_localizer = nullptr;
    m_observers.clear();
}

// The caller must hold m_mutex. The loaded flag is set even when reading failed, so a missing file
// is tried and logged once, not on every lookup.
const Localizer::Table &Localizer::tableLocked(AppLocale locale) const
{
    const std::size_t index = slot(locale);
    if (!m_loaded[index]) {
        m_tables[index] = loadTable(m_translationsDir, locale);
        m_loaded[index] = true;
    }
    return m_tables[index];
}

QString Localizer::text(int key) const
{
    const QString name = keyName(key);
    QMutexLocker lock(&m_mutex);
    if (name.isEmpty()) {
        // An unknown number is warned about once. It is recorded before unlocking, so another
        // thread asking for it stays quiet, and the logger writes with the mutex released.
        if (!m_warnedKeys.contains(key)) {
            m_warnedKeys.insert(key);
            lock.unlock();
            logweave::uiLogger().warning(QStringLiteral("Localizer: no key with number ") +
                                         QString::number(key));
        }
        return {};
    }
    const Table &current = tableLocked(m_locale);
    if (auto it = current.constFind(name); it != current.constEnd())
        return it.value();
    // With English current, its table has just been searched.
    if (m_locale != AppLocale::en) {
        const Table &english = tableLocked(AppLocale::en);
        if (auto it = english.constFind(name); it != english.constEnd())
            return it.value();
    }
    return name;
}

QString Localizer::text(int key, const QStringList &args) const
{
    return format(text(key), args);
}

// Inserted arguments are not scanned again, so one containing "%1" shows as written. With two
// arguments "%12" becomes the first argument followed by "2"; with twelve it becomes the twelfth.
QString Localizer::format(const QString &pattern, const QStringList &args)
{
    QString result;
    result.reserve(pattern.size());
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pattern.at(i);
        // A percent sign is literal at the end, before a non-digit and before 0, so "100%" and
        // "%0" pass unchanged.
        if (c != u'%' || i + 1 >= size || !pattern.at(i + 1).isDigit() || pattern.at(i + 1) == u'0') {
            result.append(c);
            continue;
        }
        // %1..%99: take a second digit only when the two-digit number has an argument.
        int number = pattern.at(i + 1).digitValue();
        qsizetype length = 2;
        if (i + 2 < size && pattern.at(i + 2).isDigit()) {
            const int wide = number * 10 + pattern.at(i + 2).digitValue();
            if (wide <= args.size()) {
                number = wide;
                length = 3;
            }
        }
        if (number <= args.size()) {
            result.append(args.at(number - 1));
            // The loop header adds the last step: for "%12" read as twelve, i moves by 2 here and
            // by 1 there.
            i += length - 1;
        } else {
            // Only the percent sign is copied here; the digits follow as ordinary characters.
            result.append(c);
        }
    }
    return result;
}

QList<LanguageInfo> Localizer::supportedLanguages()
{
    QList<LanguageInfo> languages;
    for (AppLocale locale : supportedLocales())
        languages.append({locale, localeCode(locale), localeDisplayName(locale)});
    return languages;
}

AppLocale Localizer::locale() const
{
    QMutexLocker lock(&m_mutex);
    return m_locale;
}

QString Localizer::languageCode() const
{
    return localeCode(locale());
}

void Localizer::setLocale(AppLocale locale)
{
    applyLocale(locale);
}

void Localizer::setLanguage(const QString &code)
{
    const std::optional<AppLocale> locale = localeFromCode(code);
    if (!locale) {
        logweave::uiLogger().warning(QStringLiteral("Localizer: unsupported language \"") + code +
                                     QStringLiteral("\", using English"));
    }
    applyLocale(locale.value_or(AppLocale::en));
}

void Localizer::changeLocale(AppLocale locale)
{
    // The pointer is used after the mutex is released, so the storage must stay alive until
    // saveLocale() returns. Saving happens even when the locale is already current.
    LocaleStorageProtocol *storage = localeStorage();
    if (storage)
        storage->saveLocale(locale);
    applyLocale(locale);
}

void Localizer::setLocaleStorage(LocaleStorageProtocol *storage)
{
    {
        QMutexLocker lock(&m_mutex);
        m_storage = storage;
    }
    if (!storage)
        return;
    // The mutex must be free here: applyLocale() locks it again, and QMutex is not recursive.
    if (const std::optional<AppLocale> stored = storage->loadLocale())
        applyLocale(*stored);
}

LocaleStorageProtocol *Localizer::localeStorage() const
{
    QMutexLocker lock(&m_mutex);
    return m_storage;
}

void Localizer::addObserver(UILocalizableObserver *observer)
{
    QMutexLocker lock(&m_mutex);
    // Listing an observer once means one updateLocale() call per change.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void Localizer::removeObserver(UILocalizableObserver *observer)
{
    QMutexLocker lock(&m_mutex);
    m_observers.removeAll(observer);
}

// Setting the locale that is already current gives no log line, callback or signal.
void Localizer::applyLocale(AppLocale locale)
{
    QList<UILocalizableObserver *> observers;
    {
        QMutexLocker lock(&m_mutex);
        if (m_locale == locale)
            return;
        m_locale = locale;
        // Iterating a copy lets callbacks add or remove observers; one added meanwhile is not
        // called for this change.
        observers = m_observers;
    }
    logweave::uiLogger().info(QStringLiteral("Localizer: language is now ") + localeCode(locale));
    for (UILocalizableObserver *observer : std::as_const(observers)) {
        // An observer may leave (or remove another) while the others update.
        bool registered = false;
        {
            QMutexLocker lock(&m_mutex);
            registered = m_observers.contains(observer);
        }
        if (registered)
            observer->updateLocale();
    }
    Q_EMIT localeChanged(locale);
}

} // namespace linguaset

#include "moc_Localizer.cpp"
