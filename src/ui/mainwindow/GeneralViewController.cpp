/*
 * Builds the main window's frame when it is first needed and runs tab selection through it. A
 * choice enters by selectTab() from code or by didSelectMenuBarTab() from the menu; both lead to
 * showController(), which gets the page's controller from the routing and lets m_pages swap the
 * pages. While the frame is missing or hidden, a top tab waits in m_pendingTab for
 * viewWillAppear(). After a closing, a timer releases the views of the tabs in m_shownTabs, unless
 * the window appears again first.
 */
#include "ui/mainwindow/GeneralViewController.h"

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/extensions/ScreenFit.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/KitScrollBar.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ReleasableView.h"
#include "ui/mainwindow/MainMenuBarView.h"
#include "ui/mainwindow/MainMenuController.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using TopTab = appnav::MainWindowTabs::TopTab;
using BottomTab = appnav::MainWindowTabs::BottomTab;
using MenuBar = appnav::MainWindowTabs::MenuBar;

GeneralViewController::GeneralViewController(DaemonModel &model, MainWindowActions &actions,
                                             MainWindowRouting &routing, Scheduler &scheduler,
                                             linguaset::Localizer &localizer, QObject *parent)
    : LazyHostController(QStringLiteral("generalViewController"), parent, Load::whenShown), m_model(model),
      m_actions(actions), m_routing(routing), m_scheduler(scheduler), m_localizer(localizer)
{
    // Read and kept before any frame exists, because viewDidLoad() builds the menu from it later.
    m_statisticsEnabled = m_model.isStatisticsPageEnabled();
    connect(&m_model, &DaemonModel::statisticsPageEnabledChanged, this,
            [this](bool enabled) { onDaemonStateUpdated(enabled); });
}

GeneralViewController::~GeneralViewController()
{
    // The timer's callback captures this, so it must not fire after the controller is gone.
    if (m_pendingRelease)
        m_pendingRelease->invalidate();
    deleteUnownedHost();
}

void GeneralViewController::viewDidLoad()
{
    logweave::uiLogger().info(QStringLiteral("GeneralViewController: viewDidLoad"));
    paintBackground(m_host, NSColor::appBackground());
    auto *outer = new QVBoxLayout(m_host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The application menu: the window's menu bar, exported where the desktop has a global menu.
    m_mainMenu = new MainMenuController(m_routing, m_localizer, this);
    connect(m_mainMenu, &MainMenuController::aboutRequested, this, &GeneralViewController::showAbout);
    QWidget *window = m_host->window();
    m_menuBarWidget = m_mainMenu->makeMenuBar(window != m_host ? window : m_host.data());
    m_menuBarWidget->setFont(FontConstants::interRegular(13));
    m_menuBarWidget->setStyleSheet(QStringLiteral("QMenuBar { background: %1; color: %2; padding: 2px 8px; }"
                                                  "QMenuBar::item { padding: 4px 8px; }"
                                                  "QMenuBar::item:selected { background: %3; }")
                                       .arg(NSColor::appBackground().name(), NSColor::secondaryGray().name(),
                                            NSColor::hoverBackground().name()));
    // The bar goes into the frame's own layout when the host is itself the window or when the
    // window has no layout.
    if (window != m_host && window->layout())
        window->layout()->setMenuBar(m_menuBarWidget);
    else
        outer->setMenuBar(m_menuBarWidget);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addLayout(row);

    auto *side = new QWidget(m_host);
    side->setObjectName(QStringLiteral("sideMenu"));
    paintBackground(side, NSColor::panelBackground());
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 16);
    sideLayout->setSpacing(0);
    m_menuBarView = new MainMenuBarView(m_localizer, side);
    m_menuBarView->setModel(GeneralMenuBarModel(m_statisticsEnabled));
    connect(m_menuBarView, &MainMenuBarView::didSelectMenuBarTab, this,
            &GeneralViewController::didSelectMenuBarTab);
    // Stretch 1 gives the menu the spare height, which keeps the version label at the bottom.
    sideLayout->addWidget(m_menuBarView, 1);
    m_appVersionField = new QLabel(side);
    m_appVersionField->setObjectName(QStringLiteral("appVersionField"));
    m_appVersionField->setFont(FontConstants::interRegular(11));
    m_appVersionField->setContentsMargins(16, 0, 12, 0);
    m_appVersionField->setWordWrap(true);
    m_appVersionField->setTextFormat(Qt::PlainText);
    QPalette versionPalette = m_appVersionField->palette();
    versionPalette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_appVersionField->setPalette(versionPalette);
    sideLayout->addWidget(m_appVersionField);
    row->addWidget(side);

    // The page scrolls where the window is smaller than it (a small screen at a large scale).
    auto *contentScroll = new QScrollArea(m_host);
    contentScroll->setObjectName(QStringLiteral("contentScrollArea"));
    contentScroll->setFrameShape(QFrame::NoFrame);
    // The content fills the viewport while there is room and scrolls once the viewport is smaller
    // than its minimum size.
    contentScroll->setWidgetResizable(true);
    contentScroll->setFocusPolicy(Qt::NoFocus);
    KitScrollBar::install(contentScroll);
    paintBackground(contentScroll->viewport(), NSColor::appBackground());
    // Made without a parent because setWidget() below takes ownership of it.
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("contentView"));
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(0, 0, 0, 0);
    contentScroll->setWidget(m_contentView);
    row->addWidget(contentScroll, 1);
    m_pages.setContentView(m_contentView);

    adoptWindow();
}

void GeneralViewController::adoptWindow()
{
    // The frame may be built before it is placed in its window; the window is set up once.
    QWidget *window = m_host ? m_host->window() : nullptr;
    // A host that is its own window has not been placed yet, so a later call tries again. A window
    // that already has its ScreenFit is left alone, which keeps a size the user chose.
    if (!window || window == m_host || ScreenFit::of(window))
        return;
    // Only the width is tested: a window of 700 x 900 is resized to 880 x 640, while one of 900 x
    // 700 keeps its size.
    if (window->size().width() < defaultWindowSize.width())
        window->resize(defaultWindowSize);
    // Never larger than its screen: the page scrolls instead.
    ScreenFit::install(window, minimumWindowSize);
    window->setWindowTitle(GlobalConstants::appProductName());
}

void GeneralViewController::viewWillAppear()
{
    // Cancels the release set at the last closing, so that it does not fire for pages about to be
    // shown.
    if (m_pendingRelease)
        m_pendingRelease->invalidate();
    m_pendingRelease.reset();
    adoptWindow();
    updateAppVersionField();
    // viewDidDisappear() emptied the page host, so a reopening selects afresh: the tab asked for
    // in the meantime, else home.
    if (!m_pages.tab())
        selectTab(m_pendingTab.value_or(MenuBar::topTab(TopTab::home)));
    // Dropped even when it was not used, so that an old choice does not come back at a later
    // opening.
    m_pendingTab.reset();
}

void GeneralViewController::viewDidDisappear()
{
    // The page leaves first, so its controller hears viewWillDisappear() while its view still
    // exists; the release follows 300 ms later.
    m_pages.clear();
    if (m_pendingRelease)
        m_pendingRelease->invalidate();
    m_pendingRelease = m_scheduler.scheduleAfter(
        tabViewReleaseDelay, [this] { releaseTabViews(); }, this);
}

void GeneralViewController::releaseTabViews()
{
    m_pendingRelease.reset();
    // When the host is visible again, m_shownTabs stays as it is, and the next release covers
    // these tabs too.
    if (m_host && m_host->isVisible())
        return;
    for (const TopTab tab : m_shownTabs) {
        // A controller that is not a ReleasableView keeps its view; a null controller also casts
        // to null and is passed over.
        if (auto *page = dynamic_cast<ReleasableView *>(m_routing.tabController(tab)))
            page->releaseView();
    }
    logweave::uiLogger().info(
        QStringLiteral("GeneralViewController: released %1 tab pages").arg(m_shownTabs.size()));
    m_shownTabs.clear();
}

void GeneralViewController::updateAppVersionField()
{
    // This is public and may be called before viewDidLoad() has made the label.
    if (!m_appVersionField)
        return;
    daemontext::setUserAndVersion(m_appVersionField, m_actions.recentUserName(), m_actions.appVersionText(),
                                  m_menuBarView->width());
}

void GeneralViewController::selectTab(const MenuBar &tab)
{
    appnav::MainWindowScreen::selectTab(tab);
    // The code below uses the menu view, which exists only once the frame is loaded. A bottom tab
    // is not remembered here, as it has no page to show later.
    if (!isViewLoaded() || !m_host->isVisible()) {
        // Marked and embedded once the window shows: a closed window builds no page.
        if (tab.isTop)
            m_pendingTab = tab;
        return;
    }
    if (tab.isTop)
        m_menuBarView->selectTopTab(MenuBarTab::top(tab.top));
    else
        m_menuBarView->selectBottomTab(MenuBarTab::bottom(tab.bottom));
    showController(tab);
}

void GeneralViewController::dismissModalViewController() {}

void GeneralViewController::showController(const MenuBar &tab)
{
    // Bottom tabs have no page. A top tab already in place is left as it is, so its controller
    // gets no second round of disappear and appear calls.
    if (!tab.isTop || m_pages.shows(tab.top))
        return;
    // Must come before show(), which overwrites the page and controller that clear() needs to
    // notify the old one and fade it out.
    m_pages.clear();
    // show() returns null when it used the empty panel, so only tabs with a page of their own are
    // noted for release.
    if (m_pages.show(tab.top, m_routing.tabController(tab.top)))
        m_shownTabs.insert(tab.top);
    logweave::uiLogger().info(QStringLiteral("GeneralViewController: embedded tab %1").arg(int(tab.top)));
}

void GeneralViewController::didSelectMenuBarTab(const MenuBarTab &tab)
{
    if (tab.value.isTop) {
        showController(tab.value);
        return;
    }
    const auto type = tab.value.bottom == BottomTab::logout ? appnav::ModalViewControllerType::signOut
                                                            : appnav::ModalViewControllerType::quit;
    // The controller may be destroyed within the 500 ms; the QPointer then reads null and the
    // callback does nothing.
    QPointer<GeneralViewController> self(this);
    m_scheduler.scheduleAfter(500ms, [self, type] {
        if (self)
            self->m_routing.openModalWindow(type);
    });
    if (tab.value.bottom == BottomTab::exit) {
        m_actions.sendAnalytics(AnalyticsEvent::tzClickQuit(true));
        // The prompt comes over the window: a quit the user cancels leaves it where it was.
        return;
    }
    // Only sign-out gets this far: the window is asked to close now, ahead of the prompt due 500
    // ms after the click. A host that is its own window is not closed.
    if (m_host && m_host->window() != m_host.data())
        m_host->window()->close();
}

bool GeneralViewController::isStatisticsTabShown() const
{
    return m_menuBarView && m_menuBarView->model() && m_menuBarView->model()->hasStatisticsTab();
}

void GeneralViewController::onDaemonStateUpdated(std::optional<bool> isStatisticsPageEnabled)
{
    if (!isStatisticsPageEnabled)
        return;
    // Stored even when there is no menu yet, since viewDidLoad() reads it. With a menu, a flag
    // that matches the tab already shown or absent ends here, without a new model.
    m_statisticsEnabled = *isStatisticsPageEnabled;
    if (!m_menuBarView || *isStatisticsPageEnabled == isStatisticsTabShown())
        return;
    logweave::uiLogger().info(
        QStringLiteral("GeneralViewController: statistics page %1")
            .arg(*isStatisticsPageEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    m_menuBarView->setModel(GeneralMenuBarModel(*isStatisticsPageEnabled));
    // An embedded statistics page would be left without a menu entry, so home takes its place.
    if (!*isStatisticsPageEnabled && m_pages.tab() == TopTab::statistics)
        selectTab(MenuBar::topTab(TopTab::home));
}

void GeneralViewController::showAbout()
{
    // show() returns at once and the box deletes itself when closed, so no pointer to it is kept;
    // being a child of the host, it also goes when the host does.
    auto *box =
        new QMessageBox(QMessageBox::Information, GlobalConstants::appProductName(),
                        GlobalConstants::appProductName() + QLatin1Char('\n') + m_actions.appVersionText(),
                        QMessageBox::Ok, m_host);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setWindowModality(Qt::NonModal);
    box->show();
}
