// The main window as assistive technology and the keyboard meet it, in the tray's real composition
// against the stand-in daemon: a window named by the product, a Home tab whose Tab stops are its
// controls (not the location's flag), and lists whose rows are focused only while the list is.

#include "SimTray.h"

#include "shared/GlobalConstants.h"
#include "states/interfaces/AppMode.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QtTest>

namespace {

// Rows of the list that report the focused state.
QStringList focusedRows(QAbstractItemView *list)
{
    QStringList rows;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (child && child->state().focused)
            rows << child->text(QAccessible::Name);
    }
    return rows;
}

// The widgets Tab visits from the window's first stop, once round.
QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (int step = 0; step < 60; ++step) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (!focused || stops.contains(focused))
            break;
        stops << focused;
    }
    return stops;
}

} // namespace

class TestMainWindowAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;
    QWidget *m_window = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
        m_tray->navigator().changeAppMode(AppMode::fullApplication);
        m_window = m_tray->navigator().generalWindowController()->window();
        QVERIFY(m_tray->waitFor([this] { return m_window->isVisible(); }));
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanupTestCase() { m_tray.reset(); }

    void theWindowIsAWindowNamedByTheProduct()
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_window);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), GlobalConstants::appProductName());
    }

    void homeTabStopsAreItsControls()
    {
        m_tray->navigator().openHomeController();
        auto *flag = m_window->findChild<QWidget *>(QStringLiteral("networkImageView"));
        QVERIFY(flag);
        QVERIFY(m_tray->waitFor([flag] { return flag->isVisible(); }));
        const QList<QWidget *> stops = tabStops(m_window);
        QStringList names;
        for (QWidget *stop : stops)
            names << stop->objectName();
        QVERIFY2(!stops.contains(flag), qPrintable(names.join(u", ")));
        auto *connect = m_window->findChild<QWidget *>(QStringLiteral("changeNetworkButton"));
        QVERIFY(connect);
        QVERIFY2(stops.contains(connect), qPrintable(names.join(u", ")));
    }

    // The side menu and the locations list: a row is focused while its list has the focus, and
    // no longer once the focus moved on.
    void rowsAreFocusedOnlyWhileTheirListIs()
    {
        m_tray->navigator().generalWindowContentController()->selectTab(
            appnav::MainWindowTabs::MenuBar::topTab(appnav::MainWindowTabs::TopTab::networks));
        QAbstractItemView *locations = nullptr;
        QVERIFY(m_tray->waitFor([&] {
            locations = m_window->findChild<QAbstractItemView *>(QStringLiteral("networksTableView"));
            return locations && locations->isVisible() && locations->model() &&
                   locations->model()->rowCount() > 1;
        }));
        QList<QAbstractItemView *> lists{locations};
        for (QAbstractItemView *list : m_window->findChildren<QAbstractItemView *>()) {
            if (list != locations && list->isVisible() && list->model() && list->model()->rowCount() > 1)
                lists << list;
        }
        QVERIFY2(lists.size() >= 2, "the side menu and the locations list");
        for (QAbstractItemView *list : std::as_const(lists)) {
            list->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(list->hasFocus());
            QTest::keyClick(list, Qt::Key_Down);
            QTRY_COMPARE(focusedRows(list).size(), 1);
            QWidget *elsewhere = lists.at(list == lists.first() ? 1 : 0);
            elsewhere->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(!list->hasFocus());
            QVERIFY2(focusedRows(list).isEmpty(),
                     qPrintable(list->objectName() + u": "_qs + focusedRows(list).join(u", ")));
            // Back again: the row it left is focused once more.
            list->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(focusedRows(list).size(), 1);
        }
    }
};

QTEST_MAIN(TestMainWindowAccessibility)
#include "test_accessibility_sim.moc"
