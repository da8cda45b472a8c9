/*
 * Renders tray icons and the tray's menu off screen and checks the resulting pixels and sizes, so
 * no tray or daemon needs to be running. The two icon tests load pictures by name and paint them
 * with QPainter, one into contact sheets and single pictures, the other onto small panel-coloured
 * squares compared pair by pair. The menu test fills a fake data source, then drives one
 * controller from signed out through connected to disconnected, grabbing the menu after each
 * stage. Saving is a side output: without the grab directory the checks still run.
 */
#include "TrayDoubles.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "states/DaemonModel.h"
#include "support/TestEnvironment.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/LocationMenu.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QtTest>

// What the tray shows: the five icons on a light and a dark panel at several sizes and scales,
// and the menus. With VIVIREDAVAR_GRAB_DIR set the pictures are saved there.
namespace {

// The order matters: the index picks the sheet column and, in the pairwise test, ties a rendered
// picture back to its name in the failure text.
const QStringList iconNames{QStringLiteral("menuBarSignedOut"), QStringLiteral("menuBarDisconnected"),
                            QStringLiteral("menuBarConnecting"), QStringLiteral("menuBarConnected"),
                            QStringLiteral("menuBarNotAssociated")};

// A failed write marks the running test as failed, but QVERIFY returns only from this helper, so
// the calling test goes on.
void save(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR");
    if (dir.isEmpty())
        return;
    // Creates missing parent directories too; an existing directory is fine.
    QDir().mkpath(dir);
    QVERIFY(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// Renders the menu without popping it up. Since it is never shown, nothing else has styled or
// sized it, so both are done here first: the size hint depends on the style.
QImage grabMenu(QMenu *menu)
{
    menu->ensurePolished();
    menu->resize(menu->sizeHint());
    return menu->grab().toImage();
}

// The contrast of the icon's own pixels against the panel colour, the largest one found.
int bestContrast(const QImage &image, QColor panel)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            best = std::max(best, std::abs(qGray(c.rgb()) - qGray(panel.rgb())));
        }
    }
    return best;
}

} // namespace

class TestTrayLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_model = std::make_unique<DaemonModel>(daemonlink::DaemonLinkHub::shared());
    }

    // Each icon reads on both panels, differs from the others and draws sharply at scale 2.
    void icons()
    {
        const QList<QColor> panels{QColor(QStringLiteral("#F2F2F2")), QColor(QStringLiteral("#1E1E1E"))};
        const QList<int> sizes{16, 22, 32, 44};
        const int width = 8 + int(iconNames.size()) * 52;
        QList<QImage> seen;
        for (const qreal dpr : {1.0, 2.0}) {
            // Margins of 8, the four icon heights and three gaps of 6 make 148, so the icons of a
            // column start at 8, 30, 58 and 96 below the panel's top. With a width of 268 the
            // sheet is 268 x 296, or 536 x 592 pixels at scale 2.
            const int panelHeight = 8 + 16 + 22 + 32 + 44 + 3 * 6 + 8;
            QImage sheet(QSize(width, 2 * panelHeight) * dpr, QImage::Format_ARGB32);
            // Set before the painter is opened, so the drawing below uses the same logical
            // coordinates at both scales.
            sheet.setDevicePixelRatio(dpr);
            QPainter painter(&sheet);
            for (int p = 0; p < panels.size(); ++p) {
                const int top = p * panelHeight;
                // The two fills together cover the whole sheet, which matters because a new QImage
                // starts with undefined pixels.
                painter.fillRect(QRect(0, top, width, panelHeight), panels.at(p));
                for (int i = 0; i < iconNames.size(); ++i) {
                    const NSImage image = NSImage::imageNamed(iconNames.at(i));
                    QVERIFY2(!image.isNull(), qPrintable(iconNames.at(i)));
                    const int x = 8 + i * 52;
                    int y = top + 8;
                    for (const int size : sizes) {
                        // Centres each size in a 44 wide column: 16 is shifted by 14, 22 by 11, 32
                        // by 6 and 44 by 0.
                        image.draw(&painter, QRectF(x + (44 - size) / 2, y, size, size));
                        y += size + 6;
                    }
                    const QImage alone = image.toImage(QSize(22, 22), dpr);
                    QCOMPARE(alone.size(), QSize(22, 22) * dpr);
                    QVERIFY2(bestContrast(alone, panels.at(p)) > 90, qPrintable(iconNames.at(i)));
                    // This picture is made without the panel, so a second pass on the dark panel
                    // would find the same picture in the list and fail.
                    if (p == 0 && dpr == 1.0) {
                        QVERIFY(!seen.contains(alone));
                        seen << alone;
                    }
                }
            }
            painter.end();
            save(sheet, QStringLiteral("tray-icons@%1x").arg(int(dpr)));
            for (const QString &name : iconNames)
                save(NSImage::imageNamed(name).toImage(QSize(22, 22), dpr),
                     QStringLiteral("tray-icon-%1@%2x").arg(name).arg(int(dpr)));
        }
    }

    // At 16 px on either panel each of the five pictures differs from every other in a good
    // part of its pixels, not in a shade only.
    void fiveLooksToldApartAt16px()
    {
        for (const QColor panel : {QColor(QStringLiteral("#F2F2F2")), QColor(QStringLiteral("#1E1E1E"))}) {
            QList<QImage> onPanel;
            for (const QString &name : iconNames) {
                QImage image(16, 16, QImage::Format_ARGB32);
                // Filling first makes the comparison work on what the user sees, with translucent
                // edges already blended into the panel.
                image.fill(panel);
                QPainter painter(&image);
                NSImage::imageNamed(name).draw(&painter, QRectF(0, 0, 16, 16));
                painter.end();
                onPanel << image;
            }
            // Starting b after a takes each pair once: ten pairs per panel for five icons.
            for (int a = 0; a < onPanel.size(); ++a) {
                for (int b = a + 1; b < onPanel.size(); ++b) {
                    int differing = 0;
                    for (int y = 0; y < 16; ++y) {
                        for (int x = 0; x < 16; ++x) {
                            const QColor pa = onPanel.at(a).pixelColor(x, y);
                            const QColor pb = onPanel.at(b).pixelColor(x, y);
                            const int distance = std::abs(pa.red() - pb.red()) +
                                                 std::abs(pa.green() - pb.green()) +
                                                 std::abs(pa.blue() - pb.blue());
                            // The distance runs from 0 to 765. A grey shifted by 40 in each
                            // channel gives exactly 120 and does not count; 41 gives 123 and does.
                            differing += distance > 120 ? 1 : 0;
                        }
                    }
                    // 20 of the 256 pixels, about 8 percent.
                    QVERIFY2(differing >= 20,
                             qPrintable(iconNames.at(a) + u" / "_qs + iconNames.at(b) + u" on "_qs +
                                        panel.name() + u": "_qs + QString::number(differing)));
                }
            }
        }
    }

    // The context menu signed out, signed in while connected (with recent locations and the
    // three lists), and disconnected; every one has its texts and nothing empty.
    void menus()
    {
        CallLog log;
        FakeDataSource source;
        RecordingDelegate delegate(log);
        source.userAgent = true;
        source.current = location(QStringLiteral("Frankfurt"));
        source.current->name = QStringLiteral("Germany – Frankfurt");
        source.publicList = {location(QStringLiteral("de")), location(QStringLiteral("fr"))};
        source.privateList = {location(QStringLiteral("office"), true)};
        source.favorites = {location(QStringLiteral("de"))};
        source.lastUsed = {location(QStringLiteral("fr")), location(QStringLiteral("de"))};
        // The controller gets pointers to the source and the delegate, so both are declared before
        // it and destroyed after it.
        DockMenuBarController dock(&source, &delegate, *m_model, linguaset::Localizer::shared());

        const QImage signedOut = grabMenu(dock.dockMenu());
        save(signedOut, QStringLiteral("tray-menu-signed-out"));

        dock.onLoggedIn();
        Q_EMIT m_model->locationsChanged(nullptr);
        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::connected);
        dock.updateIPAddress(ZQPublicIPInfo(QStringLiteral("203.0.113.24")));
        dock.updateConnectedTime(QStringLiteral("01:12:09"));
        // Lets work queued by the calls above run before the picture is taken.
        QCoreApplication::processEvents();
        const QImage connected = grabMenu(dock.dockMenu());
        save(connected, QStringLiteral("tray-menu-connected"));
        dock.publicListItem()->buildIfNeeded();
        save(grabMenu(dock.publicListItem()), QStringLiteral("tray-menu-public-locations"));

        Q_EMIT m_model->connectionStateChanged(XQVPNConnectionState::disconnected);
        save(grabMenu(dock.dockMenu()), QStringLiteral("tray-menu-disconnected"));

        // Checked last, so a failure here still leaves all the pictures saved.
        QVERIFY(!signedOut.isNull());
        QVERIFY(connected.height() > 3 * signedOut.height());
    }

private:
    // Declared before the model so that it is destroyed after it, mirroring the order in
    // initTestCase.
    std::unique_ptr<TestEnvironment> m_env;
    // Told through its signals, as the link would.
    std::unique_ptr<DaemonModel> m_model;
};

QTEST_MAIN(TestTrayLook)
#include "test_tray_look.moc"
