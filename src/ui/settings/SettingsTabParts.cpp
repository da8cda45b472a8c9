#include "ui/settings/SettingsTabParts.h"

#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QVariantMap>

SettingsUpdatesObservation::SettingsUpdatesObservation(NotificationCenter &notifications)
    : m_notifications(notifications)
{
}

SettingsUpdatesObservation::~SettingsUpdatesObservation()
{
    stop();
}

void SettingsUpdatesObservation::start(QObject *context, std::function<void()> onUpdate)
{
    if (m_token)
        return;
    m_token =
        m_notifications.addObserver(settingsUpdatedNotification, context,
                                    [onUpdate = std::move(onUpdate)](const QVariantMap &) { onUpdate(); });
}

void SettingsUpdatesObservation::stop()
{
    if (!m_token)
        return;
    m_notifications.removeObserver(m_token);
    m_token = 0;
}

QLabel *makeSettingsMessageLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(FontConstants::interMedium(SettingsStyle::Font::message));
    SettingsStyle::setTextColor(label, NSColor::alertRed());
    label->hide();
    return label;
}

QString shownSettingsMessage(const QLabel *label)
{
    return label && !label->isHidden() ? label->text() : QString();
}
