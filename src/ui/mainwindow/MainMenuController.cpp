/*
 * Owns the four actions of the application menu and ties each to what it starts: About is passed
 * on as a signal, the others go to the routing. The actions are made in the constructor and work
 * without a menu; makeMenuBar later places them in one. Their texts come from updateLocale alone,
 * which runs once at construction and again for a new language.
 */
#include "ui/mainwindow/MainMenuController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/mainwindow/MainWindowRouting.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

MainMenuController::MainMenuController(MainWindowRouting &routing, linguaset::Localizer &localizer,
                                       QObject *parent)
    : QObject(parent), m_routing(routing), m_localizer(localizer)
{
    // The controller is the parent of the actions. A menu only shows them, so the controller has
    // to live as long as the menu bar for the entries to stay.
    m_about = new QAction(this);
    m_about->setObjectName(QStringLiteral("appAboutMenu"));
    // On macOS, Qt uses the role to move the entry into the system's application menu.
    m_about->setMenuRole(QAction::AboutRole);
    m_settings = new QAction(this);
    m_settings->setObjectName(QStringLiteral("settingsMenu"));
    m_settings->setMenuRole(QAction::PreferencesRole);
    // A standard key stands for the platform's own binding, and some platforms have none for it.
    m_settings->setShortcut(QKeySequence::Preferences);
    m_quit = new QAction(this);
    m_quit->setObjectName(QStringLiteral("appQuitMenu"));
    m_quit->setMenuRole(QAction::QuitRole);
    m_quit->setShortcut(QKeySequence::Quit);
    m_uninstall = new QAction(this);
    m_uninstall->setObjectName(QStringLiteral("appUninstallMenu"));
    // By default Qt guesses a role from the text, which here changes with the language. NoRole
    // keeps the entry where makeMenuBar puts it.
    m_uninstall->setMenuRole(QAction::NoRole);

    connect(m_about, &QAction::triggered, this, &MainMenuController::aboutRequested);
    connect(m_settings, &QAction::triggered, this, [this] { m_routing.openSettingsController(); });
    connect(m_quit, &QAction::triggered, this, [this] {
        logweave::uiLogger().info(QStringLiteral("MainMenuController: quit chosen, asking for confirmation"));
        m_routing.openModalWindow(appnav::ModalViewControllerType::quit);
    });
    connect(m_uninstall, &QAction::triggered, this, [this] {
        logweave::uiLogger().info(
            QStringLiteral("MainMenuController: uninstall chosen, asking for confirmation"));
        m_routing.openModalWindow(appnav::ModalViewControllerType::uninstall);
    });
    // The actions have no text before this call, and all four must exist for it. Called from a
    // constructor, it runs this class's version even if a subclass overrides it.
    updateLocale();
    startObserveLocalization(m_localizer);
}

// applicationMenu() is null until this has run. The bar belongs to the given parent and the menu
// to the bar, while the actions stay with the controller.
QMenuBar *MainMenuController::makeMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("mainMenuBar"));
    m_menu = bar->addMenu(GlobalConstants::appProductName());
    m_menu->setObjectName(QStringLiteral("applicationMenu"));
    m_menu->addAction(m_about);
    m_menu->addSeparator();
    m_menu->addAction(m_settings);
    m_menu->addSeparator();
    m_menu->addAction(m_uninstall);
    m_menu->addAction(m_quit);
    return bar;
}

// The product name follows the translated word after a space, so the word order is the same in
// every language. Settings stands without it, and the menu's own title is not touched here.
void MainMenuController::updateLocale()
{
    const QString product = GlobalConstants::appProductName();
    m_about->setText(m_localizer.text(LocalizationKey::aboutTitle) + QLatin1Char(' ') + product);
    m_settings->setText(m_localizer.text(LocalizationKey::mainMenuSettingsTitle));
    m_quit->setText(m_localizer.text(LocalizationKey::quitTitle) + QLatin1Char(' ') + product);
    m_uninstall->setText(m_localizer.text(LocalizationKey::popoverWarningConfirmUninstall) +
                         QLatin1Char(' ') + product);
}
