/*
 * Lays out a row of titles over a row of values and keeps the values current from three sources.
 * The connected time is pushed in by tick notifications, which are observed only while the panel
 * is on screen. The public address is requested through m_actions, and its answer passes through
 * the debounced text before it reaches the label. The internal address and the region are read
 * from m_actions at the moment they are needed. Work that finishes later holds a weak pointer to
 * m_alive and does nothing once the panel is gone.
 */
#include "ui/mainwindow/home/MainConnectionInfoView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/extensions/ShownWatch.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const QString tickTimeUpdated = QStringLiteral("tickTimeUpdated");

// A label's text is measured and cut again only when it changes.
void setFieldText(QLabel *field, const QString &text)
{
    // Compared with the full text, because the label itself may hold a shortened form.
    if (daemontext::fullText(field) != text)
        daemontext::setElidedText(field, text);
}

} // namespace

// The callback given to m_ipAddressString writes to m_publicIpField, which is still null at this
// point. Nothing may be set on the debounced text before the loop below has created the labels.
MainConnectionInfoView::MainConnectionInfoView(linguaset::Localizer &localizer, MainWindowActions &actions,
                                               Scheduler &scheduler, NotificationCenter &center,
                                               QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_actions(actions), m_scheduler(scheduler), m_center(center),
      m_ipAddressString(scheduler, publicIpDebounce,
                        [this](const QString &text) { daemontext::setElidedText(m_publicIpField, text); })
{
    setObjectName(QStringLiteral("connectionInfoView"));
    // A closed or minimised window keeps no ticker running; the panel's own hiding is setVisible's.
    new ShownWatch(this, [this](bool shown) { followTicks(shown && !isHidden()); });
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(4);
    struct Row
    {
        QLabel **title;
        QLabel **value;
        const char *name;
    };
    // Each row holds the addresses of two members, so the loop can store the new labels in them.
    // The order here is the column order, 0 to 3. The name gives the object names: "publicIp"
    // becomes "publicIpTitleField" and "publicIpField". The "externalIp" pair is the one that
    // shows the internal address.
    const Row rows[] = {{&m_timeConnectedTitleField, &m_timeConnectedField, "timeConnected"},
                        {&m_publicIpTitleField, &m_publicIpField, "publicIp"},
                        {&m_externalIpTitleField, &m_externalIpField, "externalIp"},
                        {&m_gatewayLocationTitleField, &m_gatewayLocationField, "gatewayLocation"}};
    int column = 0;
    for (const Row &row : rows) {
        auto *title = new QLabel(this);
        title->setObjectName(QLatin1String(row.name) + QStringLiteral("TitleField"));
        title->setFont(FontConstants::interRegular(12));
        auto *value = new QLabel(this);
        value->setObjectName(QLatin1String(row.name) + QStringLiteral("Field"));
        value->setFont(FontConstants::interMedium(14));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette valuePalette = value->palette();
        valuePalette.setColor(QPalette::WindowText, Qt::white);
        value->setPalette(valuePalette);
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, titleFieldColor());
        title->setPalette(titlePalette);
        title->setAlignment(Qt::AlignHCenter);
        value->setAlignment(Qt::AlignHCenter);
        layout->addWidget(title, 0, column);
        layout->addWidget(value, 1, column);
        layout->setColumnStretch(column, 1);
        *row.title = title;
        *row.value = value;
        ++column;
    }
    m_timeConnectedField->setText(QStringLiteral("00:00:00"));
    daemontext::setElidedText(m_externalIpField, notDefinedText);
    daemontext::setElidedText(m_gatewayLocationField, notAvailableText);
    setLocalizedTitles();
    // The first value reaches the field like any other.
    daemontext::setElidedText(m_publicIpField,
                              m_localizer.text(LocalizationKey::connectionIpAddressRefreshingLabel));
    m_ipAddressString.set(m_localizer.text(LocalizationKey::connectionIpAddressRefreshingLabel));
    startObserveLocalization(m_localizer);
}

// A token of 0 means that no observer is registered. Otherwise it has to be removed here, since
// its callback captures this.
MainConnectionInfoView::~MainConnectionInfoView()
{
    if (m_tickToken)
        m_center.removeObserver(m_tickToken);
}

QColor MainConnectionInfoView::titleFieldColor()
{
    return NSColor::fromFormerHex(QStringLiteral("#6F9CD9"), QStringLiteral("#6F9CD9"));
}

// A new child widget counts as hidden before anyone has hidden it, and Qt would show it along with
// its parent. The attribute test therefore lets the first explicit hide through to QWidget; with
// the isHidden() comparison alone that call would return early and the panel would appear with the
// page.
void MainConnectionInfoView::setVisible(bool visible)
{
    // Shown or hidden as it already is: no relayout, no new request for the public address.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) && visible == !isHidden())
        return;
    QWidget::setVisible(visible);
    followTicks(visible);
    if (!visible)
        return;
    refreshPublicIp();
    updateInternalIp(std::nullopt);
}

// m_tickToken is the whole state: nonzero means exactly one observer. Repeated calls with the same
// value change nothing, so setVisible() and the ShownWatch callback can both call this for the
// same change.
void MainConnectionInfoView::followTicks(bool follow)
{
    if (!follow) {
        if (m_tickToken)
            m_center.removeObserver(m_tickToken);
        m_tickToken = 0;
        return;
    }
    if (!m_tickToken) {
        m_tickToken = m_center.addObserver(
            tickTimeUpdated, this, [this](const QVariantMap &userInfo) { updateTimeConnected(userInfo); });
    }
}

void MainConnectionInfoView::resetGatewayLocation()
{
    if (isHidden())
        setFieldText(m_gatewayLocationField, notAvailableText);
}

// Several calls in a row cost one read: the first sets m_gatewayLocationDue and schedules the
// work, the others return. The region is read when the work runs, so it is the one valid then and
// not the one at the time of the call.
void MainConnectionInfoView::updateGatewayLocation()
{
    if (m_gatewayLocationDue)
        return;
    m_gatewayLocationDue = true;
    std::weak_ptr<bool> alive = m_alive;
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [this, alive] {
        // Has to come before any member is touched, because the panel may have been destroyed
        // while the work was waiting.
        if (!alive.lock())
            return;
        // Cleared before the read, so that a request arriving from here on schedules a new turn.
        m_gatewayLocationDue = false;
        const std::optional<QString> region = m_actions.latestRegionName();
        setFieldText(m_gatewayLocationField, region && !region->isEmpty() ? *region : notAvailableText);
    });
}

// An empty string counts as no address at both steps. Given "", the panel asks m_actions, and if
// that answer is empty too, the field reads "Not defined".
void MainConnectionInfoView::updateInternalIp(const std::optional<QString> &address)
{
    std::optional<QString> shown = address;
    if (!shown || shown->isEmpty())
        shown = m_actions.internalIPAddress();
    daemontext::setElidedText(m_externalIpField, shown && !shown->isEmpty() ? *shown : notDefinedText);
}

void MainConnectionInfoView::refreshPublicIp()
{
    // Written straight to the label, past the debounce, so the user sees at once that a refresh
    // has begun. The answer goes through m_ipAddressString and replaces this text only after the
    // debounce time.
    daemontext::setElidedText(m_publicIpField,
                              m_localizer.text(LocalizationKey::connectionIpAddressRefreshingLabel));
    std::weak_ptr<bool> alive = m_alive;
    m_actions.refreshPublicIp([this, alive](const QString &address) {
        if (alive.lock())
            m_ipAddressString.set(address);
    });
}

void MainConnectionInfoView::updateTimeConnected(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("timeConnected"));
    // A missing key gives an invalid QVariant, which fails this test as well; the field then keeps
    // the last time it showed.
    if (value.typeId() != QMetaType::QString)
        return;
    m_timeConnectedField->setText(value.toString());
}

// The refreshing label is a localized text too, so the public address is requested again to put it
// up in the new language.
void MainConnectionInfoView::updateLocale()
{
    setLocalizedTitles();
    refreshPublicIp();
}

void MainConnectionInfoView::setLocalizedTitles()
{
    m_timeConnectedTitleField->setText(m_localizer.text(LocalizationKey::mainConnectionTimeConnected));
    m_publicIpTitleField->setText(m_localizer.text(LocalizationKey::mainConnectionPublicIp));
    m_externalIpTitleField->setText(m_localizer.text(LocalizationKey::mainConnectionInternalIp));
    m_gatewayLocationTitleField->setText(m_localizer.text(LocalizationKey::mainConnectionGatewayLocation));
}
