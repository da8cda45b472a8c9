/*
 * Defines the typed items that the settings record is built from. A common base holds the enforced
 * flag and reports through kind() which item it is, while each derived type adds its own value,
 * JSON conversion and equality. Those additions are not virtual, so code holding just a base
 * reference has to check kind() and cast before it can reach them.
 */
#pragma once

#include "platform/daemonlink/types/ZQWiFiNetwork.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// Items of the daemon's settings. Every item carries its value and whether the
// organisation enforces it.
struct ZQSettingItemProtocol
{
    enum class Kind { boolean, text, networks, wiredNetworks };

    bool enforced = false;

    virtual ~ZQSettingItemProtocol() = default;
    virtual Kind kind() const = 0;

protected:
    // Construction and copying are protected so that outside code cannot copy or assign through
    // the base, which would carry over the enforced flag and lose the value. The default
    // constructor must be spelled out because declaring the copy constructor suppresses the
    // implicit one.
    ZQSettingItemProtocol() = default;
    ZQSettingItemProtocol(const ZQSettingItemProtocol &) = default;
    ZQSettingItemProtocol &operator=(const ZQSettingItemProtocol &) = default;
};

struct ZQSettingBoolItem : ZQSettingItemProtocol
{
    bool value = false;

    ZQSettingBoolItem() = default;
    // Not explicit, so a plain bool converts to an item that is not enforced. The flag belongs to
    // the base and therefore cannot go in the initializer list; it is assigned in the body.
    ZQSettingBoolItem(bool value_, bool enforced_ = false) : value(value_) { enforced = enforced_; }
    Kind kind() const override { return Kind::boolean; }

    QJsonObject toJson() const;
    static ZQSettingBoolItem fromJson(const QJsonObject &json);
    // Written by hand because the base has no operator==, so a defaulted comparison would be
    // deleted.
    friend bool operator==(const ZQSettingBoolItem &a, const ZQSettingBoolItem &b)
    {
        return a.value == b.value && a.enforced == b.enforced;
    }
};

struct ZQSettingStringItem : ZQSettingItemProtocol
{
    QString value;

    ZQSettingStringItem() = default;
    ZQSettingStringItem(const QString &value_, bool enforced_ = false) : value(value_)
    {
        enforced = enforced_;
    }
    Kind kind() const override { return Kind::text; }

    QJsonObject toJson() const;
    static ZQSettingStringItem fromJson(const QJsonObject &json);
    friend bool operator==(const ZQSettingStringItem &a, const ZQSettingStringItem &b)
    {
        return a.value == b.value && a.enforced == b.enforced;
    }
};

struct ZQSettingNetworksItem : ZQSettingItemProtocol
{
    QList<ZQWiFiNetwork> networks;

    Kind kind() const override { return Kind::networks; }

    QJsonObject toJson() const;
    static ZQSettingNetworksItem fromJson(const QJsonObject &json);
    friend bool operator==(const ZQSettingNetworksItem &a, const ZQSettingNetworksItem &b)
    {
        return a.networks == b.networks && a.enforced == b.enforced;
    }
};

struct ZQSettingWiredNetworksItem : ZQSettingItemProtocol
{
    QList<ZQWiredNetwork> networks;

    Kind kind() const override { return Kind::wiredNetworks; }

    QJsonObject toJson() const;
    static ZQSettingWiredNetworksItem fromJson(const QJsonObject &json);
    friend bool operator==(const ZQSettingWiredNetworksItem &a, const ZQSettingWiredNetworksItem &b)
    {
        return a.networks == b.networks && a.enforced == b.enforced;
    }
};
