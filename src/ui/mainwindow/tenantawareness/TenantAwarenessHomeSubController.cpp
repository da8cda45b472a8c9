/*
 * Builds and feeds a tab with a title, a subtitle, a chip row and a sign-in button. The page is
 * made at the first view() call and held by a QPointer, which turns null once a window has
 * destroyed it, so the page is tested for before its child widgets are touched. Gateway reports
 * from the model are stored first and then drawn through refreshOptions(), which viewWillAppear()
 * also calls. Language changes go through setupTexts(), and a tap on the button is passed to the
 * sign-in delegate.
 */
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessChips.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TenantAwarenessHomeSubController::TenantAwarenessHomeSubController(DaemonModel &model,
                                                                   PolicyCheck isConnectedUnderPolicy,
                                                                   linguaset::Localizer &localizer,
                                                                   QObject *parent)
    : QObject(parent), m_model(model), m_isConnectedUnderPolicy(std::move(isConnectedUnderPolicy)),
      m_localizer(localizer), m_swgProtectionActive(model.webGateway().isSWGProtectionActive())
{
    // The flag is stored even while there is no page, so a page built later starts from the latest
    // report.
    connect(&m_model, &DaemonModel::webGatewayChanged, this, [this](const SIAFeatureData &gateway) {
        m_swgProtectionActive = gateway.isSWGProtectionActive();
        onSwgStatusUpdated();
    });
    startObserveLocalization(m_localizer);
}

TenantAwarenessHomeSubController::~TenantAwarenessHomeSubController()
{
    // Never placed in a window: nobody else owns it.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget *TenantAwarenessHomeSubController::view() const
{
    if (!m_view)
        buildView();
    return m_view.data();
}

// Runs from the const view(), which is why the widget members are mutable; the cast is needed
// because the button's handler and setupTexts() are not const.
void TenantAwarenessHomeSubController::buildView() const
{
    auto *self = const_cast<TenantAwarenessHomeSubController *>(this);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tenantAwarenessHomeView"));
    m_privateAccessField = new QLabel(page);
    m_privateAccessField->setObjectName(QStringLiteral("privateAccessField"));
    m_privateAccessField->setTextFormat(Qt::PlainText);
    m_privateAccessField->setAlignment(Qt::AlignCenter);
    m_privateAccessField->setWordWrap(true);
    m_privateAccessField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 28));
    m_privateAccessSubTitleField = new QLabel(page);
    m_privateAccessSubTitleField->setObjectName(QStringLiteral("privateAccessSubTitleField"));
    m_privateAccessSubTitleField->setTextFormat(Qt::PlainText);
    m_privateAccessSubTitleField->setAlignment(Qt::AlignCenter);
    m_privateAccessSubTitleField->setWordWrap(true);
    m_privateAccessSubTitleField->setFont(FontConstants::interRegular(14));
    // One palette serves both labels: setPalette() takes its own copy, so changing the colour
    // afterwards leaves the title white.
    QPalette palette = page->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_privateAccessField->setPalette(palette);
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_privateAccessSubTitleField->setPalette(palette);
    // The home tab's row; it follows the language itself. Empty, it keeps its place.
    m_optionsView = new MainConnectionOptionsView(m_localizer, page);
    m_optionsView->setMinimumHeight(MainConnectionOptionsView::statusChipHeight);
    m_signInButton = new QPushButton(page);
    m_signInButton->setObjectName(QStringLiteral("signInButton"));
    FocusRing::attach(m_signInButton);
    m_signInButton->setCursor(Qt::PointingHandCursor);
    m_signInButton->setFont(FontConstants::interMedium(14));
    m_signInButton->setFixedSize(200, 44);
    m_signInButton->setDefault(true);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height, which keeps the group in the
    // middle.
    layout->addStretch(1);
    layout->addWidget(m_privateAccessField);
    layout->addSpacing(12);
    layout->addWidget(m_privateAccessSubTitleField);
    layout->addSpacing(24);
    layout->addWidget(m_optionsView);
    layout->addSpacing(32);
    layout->addWidget(m_signInButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    QObject::connect(m_signInButton, &QPushButton::clicked, self, [self] { self->singInTap(); });
    // m_view has to be set before setupTexts(), which returns at once while it is null and would
    // leave the texts blank.
    m_view = page;
    self->setupTexts();
}

// A language change that comes before the page exists is not lost, since buildView() reads the
// texts itself.
void TenantAwarenessHomeSubController::setupTexts()
{
    if (!m_view)
        return;
    m_privateAccessField->setText(m_localizer.text(LocalizationKey::privateAccessTitle));
    m_privateAccessSubTitleField->setText(m_localizer.text(LocalizationKey::privateAccessSubtitle));
    const QString signIn = m_localizer.text(LocalizationKey::privateAccessSignInButton);
    m_signInButton->setText(signIn);
    m_signInButton->setAccessibleName(signIn);
}

void TenantAwarenessHomeSubController::updateLocale()
{
    setupTexts();
}

void TenantAwarenessHomeSubController::viewWillAppear()
{
    // Makes sure the page exists, because refreshOptions() uses the button and the chip row
    // without a check.
    view();
    refreshOptions();
}

void TenantAwarenessHomeSubController::refreshOptions()
{
    // Always in its hover look: the one action of this tab.
    m_signInButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px; }"
                       "QPushButton:focus { border: 1px solid %2; }")
            .arg(NSColor::accentBlue().lighter(115).name(), NSColor::lightAccentBlue().name()));
    TenantAwarenessChips::Facts facts;
    // Calling an empty std::function throws, so its presence is tested first; without one the fact
    // counts as false. The policy is asked anew at every refresh, unlike the gateway flag, which
    // is stored.
    facts.connectedUnderStandaloneTrustedNetworkPolicy =
        m_isConnectedUnderPolicy && m_isConnectedUnderPolicy();
    facts.swgProtectionActive = m_swgProtectionActive;
    m_optionsView->configure(TenantAwarenessChips::options(facts));
}

void TenantAwarenessHomeSubController::onSwgStatusUpdated()
{
    logweave::uiLogger().info(QStringLiteral("TenantAwarenessHomeSubController: SWG Status Updated"));
    // Skipping loses nothing: viewWillAppear() builds the page and draws the chips from the stored
    // flag.
    if (!m_view) {
        logweave::uiLogger().info(
            QStringLiteral("TenantAwarenessHomeSubController: View not loaded yet, skipping update"));
        return;
    }
    refreshOptions();
}

void TenantAwarenessHomeSubController::singInTap()
{
    // Without a delegate the tap does nothing.
    if (appnav::SignInDelegate *delegate = signInDelegate())
        delegate->onSignInTap();
}
