/*
 * Supplies the pieces the settings tabs share: an observation that lasts from start() to stop(), a
 * page that can be deleted and built again, and makers for the row list and the message line. A
 * zero token means nothing is observed, and a null page pointer means the next get() has to build.
 */
#include "ui/settings/SettingsTabParts.h"

#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/KitScrollBar.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QScrollArea>
#include <QVariantMap>
#include <QVBoxLayout>

SettingsUpdatesObservation::SettingsUpdatesObservation(NotificationCenter &notifications)
    : m_notifications(notifications)
{
}

SettingsUpdatesObservation::~SettingsUpdatesObservation()
{
    stop();
}

// While a token is held, a later callback is dropped and the first one stays in use.
void SettingsUpdatesObservation::start(QObject *context, std::function<void()> onUpdate)
{
    if (m_token)
        return;
    m_token =
        m_notifications.addObserver(settingsUpdatedNotification, context,
                                    [onUpdate = std::move(onUpdate)](const QVariantMap &) { onUpdate(); });
}

// May be called repeatedly: the destructor calls it even after an explicit stop().
void SettingsUpdatesObservation::stop()
{
    if (!m_token)
        return;
    m_notifications.removeObserver(m_token);
    m_token = 0;
}

// Any earlier page is deleted first, so pointers into it are dead afterwards. The new page owns
// the returned column.
QVBoxLayout *SettingsTabPageWidget::create(const QString &objectName)
{
    delete m_page.data();
    m_page = new QWidget;
    m_page->setObjectName(objectName);
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return column;
}

bool SettingsTabPageWidget::release()
{
    // isVisible() is also false when a parent is hidden, so a page inside a hidden window is
    // released too.
    if (!m_page || m_page->isVisible())
        return false;
    delete m_page.data();
    return true;
}

QVBoxLayout *addSettingsRowsArea(QVBoxLayout *column, const QString &objectName)
{
    auto *scroll = new QScrollArea(column->parentWidget());
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The child selectors reach the content widget but not the rows inside it, which keep their
    // own backgrounds.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    KitScrollBar::install(scroll);
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(SettingsStyle::rowSpacing);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    return rows;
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
    // Checks the label's own hidden flag, so a message still counts while its window is off
    // screen.
    return label && !label->isHidden() ? label->text() : QString();
}
