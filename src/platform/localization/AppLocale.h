#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <optional>

namespace linguaset {

// The user-interface languages, in menu order.
enum class AppLocale { en, fr, es, de, it };

// Every supported locale, in the order above.
QList<AppLocale> supportedLocales();
// Two-letter code: "en", "fr", "es", "de", "it".
QString localeCode(AppLocale locale);
// The locale of an exact two-letter code; none for anything else.
std::optional<AppLocale> localeFromCode(QStringView code);
// The language's own name for itself ("English", "Français", ...).
QString localeDisplayName(AppLocale locale);

} // namespace linguaset

Q_DECLARE_METATYPE(linguaset::AppLocale)
