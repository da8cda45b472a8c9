#pragma once

#include "ui/kit/assets/ResourceBundle.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

// Every named colour of the asset catalogue: X(accessor, "catalogue name").
#define VIV_COLOR_RESOURCES(X)                                                                               \
    X(bgColor, "bgColor")                                                                                    \
    X(blue, "blue")                                                                                          \
    X(connectColor, "connectColor")                                                                          \
    X(dark, "dark")                                                                                          \
    X(deepDark, "deepDark")                                                                                  \
    X(dotSelectedTabBg, "dotSelectedTabBg")                                                                  \
    X(dotTabBg, "dotTabBg")                                                                                  \
    X(dotTabHoveredBg, "dotTabHoveredBg")                                                                    \
    X(gray, "gray")                                                                                          \
    X(lightBlue, "lightBlue")                                                                                \
    X(lightDark, "lightDark")                                                                                \
    X(qauiMainBgBase, "qauiMainBgBase")                                                                      \
    X(qauiTableHover, "qauiTableHover")                                                                      \
    X(quantRed, "quantRed")                                                                                  \
    X(selectionColor, "selectionColor")                                                                      \
    X(textColor, "textColor")

// A named colour of the asset catalogue. Each entry has a light value and, where the catalogue
// gives one, a dark value. Records are equal when name and bundle are equal.
class ColorResource
{
public:
    enum class Appearance { Light, Dark };

    ColorResource(QString name, const ResourceBundle &bundle) : m_name(std::move(name)), m_bundle(bundle) {}

    const QString &name() const { return m_name; }
    const ResourceBundle &bundle() const { return m_bundle; }

    // The colour for the application's current appearance (dark when its palette is dark).
    QColor color() const;
    // The colour for an appearance: the light value where the entry has no dark one.
    // An entry missing from the catalogue gives opaque black and logs once.
    QColor color(Appearance appearance) const;

    bool operator==(const ColorResource &) const = default;

    // The appearance of the running application.
    static Appearance currentAppearance();

#define VIV_DECLARE_COLOR_RESOURCE(accessor, name) static const ColorResource &accessor();
    VIV_COLOR_RESOURCES(VIV_DECLARE_COLOR_RESOURCE)
#undef VIV_DECLARE_COLOR_RESOURCE

    // Every catalogue name, in catalogue order.
    static const QStringList &allNames();

private:
    QString m_name;
    ResourceBundle m_bundle;
};

inline size_t qHash(const ColorResource &resource, size_t seed = 0) noexcept
{
    return qHashMulti(seed, resource.name(), resource.bundle());
}
