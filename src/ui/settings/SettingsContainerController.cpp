/*
 * Hosts one settings tab at a time under a title and a tab bar. A choice in the bar, or the first
 * appearance, leads to showTab(), which takes the old tab out, puts the new one in and drives the
 * appear and disappear calls of both. Later appearance and VPN status calls are passed on to the
 * embedded tab. The page is built on demand and can be released; m_tabType survives that, so the
 * same tab returns.
 */
#include "ui/settings/SettingsContainerController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/settings/SettingsMenuView.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// What the page shows for a tab it cannot find: nothing.
class EmptySettingsTab final : public appnav::SettingsContainerSubController
{
public:
    QString description() const override { return QStringLiteral("EmptySettingsTab"); }
    // showTab() checks for a null view and then leaves the tab area empty.
    QWidget *view() const override { return nullptr; }
};

} // namespace

SettingsContainerController::SettingsContainerController(TabControllers tabControllers,
                                                         linguaset::Localizer &localizer, QObject *parent)
    : QObject(parent), m_tabControllers(std::move(tabControllers)), m_localizer(localizer)
{
    startObserveLocalization(localizer);
}

// The tabs belong to the router and may be gone already: the page only lets go of their views.
SettingsContainerController::~SettingsContainerController()
{
    // Observation ends before the widgets go, so a late language change cannot write to a deleted
    // title label.
    stopObserveLocalization();
    delete m_view.data();
}

QWidget *SettingsContainerController::view() const
{
    // The page is made on the first request and again after releaseView(), because the QPointer
    // becomes null when the widget is deleted.
    if (!m_view)
        const_cast<SettingsContainerController *>(this)->buildView();
    return m_view.data();
}

void SettingsContainerController::releaseView()
{
    if (!canRelease(m_view))
        return;
    // Must be null before the page is rebuilt. Otherwise showTab() would find the same controller
    // still embedded, return early and leave the new tab area empty.
    m_embedViewController = nullptr;
    // Each tab lets go of its own page first: they sit in this page's tab area.
    for (const SettingsMenuTab tab :
         {SettingsMenuTab::general, SettingsMenuTab::network, SettingsMenuTab::protocols}) {
        // The cast gives null both for a tab without a controller and for one that cannot release
        // its page; both are skipped.
        if (auto *page = dynamic_cast<ReleasableView *>(m_tabControllers ? m_tabControllers(tab) : nullptr))
            page->releaseView();
    }
    delete m_view.data();
    // These pointed to children of the deleted page. updateTitle() tests the title pointer, so a
    // language change after release does nothing.
    m_settingsTitleField = nullptr;
    m_settingsTopMenuView = nullptr;
    m_tabArea = nullptr;
}

void SettingsContainerController::buildView()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("settingsContainerPage"));
    QPalette palette = page->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    page->setPalette(palette);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(SettingsStyle::pageMargin, SettingsStyle::pageTitleTop,
                               SettingsStyle::pageMargin, 0);
    column->setSpacing(16);
    m_settingsTitleField = new QLabel(page);
    m_settingsTitleField->setObjectName(QStringLiteral("settingsTitleField"));
    m_settingsTitleField->setTextFormat(Qt::PlainText);
    m_settingsTitleField->setFont(
        FontConstants::named(QStringLiteral("Inter-SemiBold"), SettingsStyle::Font::pageTitle));
    column->addWidget(m_settingsTitleField);
    m_settingsTopMenuView = new SettingsMenuView(m_localizer, page);
    m_settingsTopMenuView->setObjectName(QStringLiteral("settingsTopMenuView"));
    column->addWidget(m_settingsTopMenuView);
    auto *area = new QWidget(page);
    area->setObjectName(QStringLiteral("settingsTabArea"));
    m_tabArea = new QVBoxLayout(area);
    m_tabArea->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area, 1);
    m_view = page;
    updateTitle();
    connect(m_settingsTopMenuView, &SettingsMenuView::didSelectTab, this,
            &SettingsContainerController::showTab);
}

void SettingsContainerController::viewWillAppear()
{
    // Nothing is embedded before the first appearance or after a release; showTab() then makes
    // this call itself from viewDidAppear().
    if (m_embedViewController)
        m_embedViewController->viewWillAppear();
}

void SettingsContainerController::viewDidAppear()
{
    m_isAppeared = true;
    if (!m_embedViewController) {
        // With no earlier tab this gives General; after a release with Network shown it gives
        // Network. showTab() already calls the tab's viewDidAppear(), hence the return, which
        // avoids a second call.
        showTab(m_tabType.value_or(SettingsMenuTab::general));
        return;
    }
    m_embedViewController->viewDidAppear();
}

void SettingsContainerController::viewWillDisappear()
{
    m_isAppeared = false;
    if (m_embedViewController)
        m_embedViewController->viewWillDisappear();
}

void SettingsContainerController::vpnStatusChanged()
{
    if (m_embedViewController)
        m_embedViewController->vpnStatusChanged();
}

void SettingsContainerController::updateLocale()
{
    updateTitle();
}

void SettingsContainerController::updateTitle()
{
    if (m_settingsTitleField)
        m_settingsTitleField->setText(m_localizer.text(LocalizationKey::settingsTitle));
}

appnav::SettingsContainerSubController *SettingsContainerController::tabController(SettingsMenuTab tab)
{
    if (appnav::SettingsContainerSubController *controller =
            m_tabControllers ? m_tabControllers(tab) : nullptr)
        return controller;
    logweave::uiLogger().error(QStringLiteral("AppDelegate is not available"));
    // Owned by m_emptyTabs until this controller is destroyed, so the raw pointer stays valid
    // while the tab is embedded and while it is being taken out.
    m_emptyTabs.push_back(std::make_unique<EmptySettingsTab>());
    return m_emptyTabs.back().get();
}

void SettingsContainerController::showTab(SettingsMenuTab tab)
{
    // Makes sure that the tab bar and tab area exist before they are used below.
    view();
    m_tabType = tab;
    appnav::SettingsContainerSubController *controller = tabController(tab);
    // Choosing the tab already shown sends it no further appear or disappear calls.
    if (m_embedViewController == controller)
        return;
    // The order for a change from General to Network is: General's viewWillDisappear(), its page
    // out, Network's viewWillAppear(), its page in, then Network's viewDidAppear().
    removeTabControllers();
    m_settingsTopMenuView->markTab(tab);
    controller->viewWillAppear();
    if (QWidget *page = controller->view()) {
        m_tabArea->addWidget(page);
        page->show();
    }
    m_embedViewController = controller;
    controller->viewDidAppear();
}

void SettingsContainerController::removeTabControllers()
{
    if (!m_embedViewController)
        return;
    appnav::SettingsContainerSubController *leaving = m_embedViewController;
    // Cleared before the tab is told, so a call that comes back into this controller meanwhile
    // finds no embedded tab.
    m_embedViewController = nullptr;
    leaving->viewWillDisappear();
    if (QWidget *page = leaving->view()) {
        // Removing a widget from a layout neither deletes it nor changes its parent, so it has to
        // be hidden as well or it would stay visible in the area.
        m_tabArea->removeWidget(page);
        page->hide();
    }
}

QList<appnav::SettingsContainerSubController *> SettingsContainerController::childControllers() const
{
    if (!m_embedViewController)
        return {};
    return {m_embedViewController};
}
