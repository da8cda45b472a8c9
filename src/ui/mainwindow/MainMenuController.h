#pragma once

#include "platform/localization/UILocalizableObserver.h"

#include <QObject>

class MainWindowRouting;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace linguaset {
class Localizer;
}

// The application menu of the main window's menu bar (a global menu where the desktop exports
// one): About, Settings, Quit and Uninstall. Quit and Uninstall open the router's confirmation;
// nothing here ends or removes the application itself.
class MainMenuController : public QObject, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    MainMenuController(MainWindowRouting &routing, linguaset::Localizer &localizer,
                       QObject *parent = nullptr);

    // The menu bar with the application menu, made once.
    QMenuBar *makeMenuBar(QWidget *parent);

    QAction *appAboutMenu() const { return m_about; }
    QAction *settingsMenu() const { return m_settings; }
    QAction *appQuitMenu() const { return m_quit; }
    QAction *appUninstallMenu() const { return m_uninstall; }
    QMenu *applicationMenu() const { return m_menu; }

    void updateLocale() override;

Q_SIGNALS:
    // About was chosen.
    void aboutRequested();

private:
    MainWindowRouting &m_routing;
    linguaset::Localizer &m_localizer;
    QMenu *m_menu = nullptr;
    QAction *m_about = nullptr;
    QAction *m_settings = nullptr;
    QAction *m_quit = nullptr;
    QAction *m_uninstall = nullptr;
};
