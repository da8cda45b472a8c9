#pragma once

#include <QHashFunctions>
#include <QString>

// The application's resource bundle: the root of its assets in the Qt resource system.
class ResourceBundle
{
public:
    // The bundle of the application's own assets (images, colours, animations).
    static const ResourceBundle &main();

    explicit ResourceBundle(QString root) : m_root(std::move(root)) {}

    const QString &root() const { return m_root; }
    // Path of an image asset by name.
    QString imagePath(const QString &name) const;
    QString colorCatalogPath() const;

    bool operator==(const ResourceBundle &) const = default;

private:
    QString m_root;
};

inline size_t qHash(const ResourceBundle &bundle, size_t seed = 0) noexcept
{
    return qHash(bundle.root(), seed);
}
