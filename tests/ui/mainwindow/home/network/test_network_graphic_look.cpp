#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/network/MainNetworkView.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QtTest>

// What the connection graphic paints in each state, at 1 and 2 pixels per point, on the home
// tab's background. With VIVIREDAVAR_GRAB_DIR set the pictures are saved there.

namespace {

enum class Shot { disconnected, connecting, connected, connectedHover, noFlag };

class ImmediateFlagLoader : public LocationFlagLoader
{
public:
    void loadFlag(const ZQNetworkItem &network, Completion completion) override
    {
        completion(ResourceFlagLoader::flagImage(network.iconSource));
    }
};

struct Scene
{
    QWidget host;
    MainNetworkView *view = nullptr;

    explicit Scene(Shot shot)
    {
        host.setFixedSize(NetworkGraphicScene::size());
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, NSColor::appBackground());
        host.setPalette(palette);
        MainNetworkView::Environment environment;
        environment.connectionState = [shot] {
            return shot == Shot::connectedHover ? XQVPNConnectionState::connected
                                                : XQVPNConnectionState::disconnected;
        };
        environment.flagLoader = std::make_shared<ImmediateFlagLoader>();
        // A fixed media clock: the icon's bob (begin time 0.5, 1.3 s rounds) is at its top 0.62 s in.
        environment.mediaClock = [] { return 130.18; };
        view = new MainNetworkView(environment, &host);
        view->setupAppearance();
        view->refreshStateAppearance();
        ZQNetworkItem germany;
        germany.id = u"de-1"_qs;
        germany.name = u"Germany"_qs;
        germany.iconSource = shot == Shot::noFlag ? u":/flags/zz.svg"_qs : u":/flags/de.svg"_qs;
        view->updateNetworkIcon(germany);
        switch (shot) {
        case Shot::disconnected:
        case Shot::noFlag:
            break;
        case Shot::connecting:
            view->changeConnectionState(FlagAnimationType::connecting);
            break;
        case Shot::connected:
        case Shot::connectedHover:
            view->changeConnectionState(FlagAnimationType::connected);
            break;
        }
        if (shot == Shot::connectedHover) {
            QWidget *area = view->networkIconBgView();
            QEnterEvent enter(QPointF(48, 48), QPointF(48, 48), QPointF(48, 48));
            QApplication::sendEvent(area, &enter);
        }
        // Mid-animation: the wave halfway along the lines, the dots on their way, the icon up.
        view->seekAnimations(shot == Shot::connecting ? 0.62 : 1.0);
    }

    QImage grab(qreal dpr)
    {
        QImage image((QSizeF(host.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(NSColor::appBackground());
        host.render(&image);
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

QColor at(const QImage &image, qreal x, qreal y)
{
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(int(x * dpr), int(y * dpr));
}

bool near(const QColor &a, const QColor &b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &color)
{
    return color.name();
}

} // namespace

Q_DECLARE_METATYPE(Shot)

class TestNetworkGraphicLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Flags come in on the next turn of the event loop.
        QCoreApplication::processEvents();
    }

    void shots_data()
    {
        QTest::addColumn<Shot>("shot");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QString>("hexagon");
        QTest::addColumn<QString>("statusDot");
        const struct
        {
            const char *name;
            Shot shot;
            const char *hexagon;
            const char *dot;
        } rows[] = {{"disconnected", Shot::disconnected, "#6f9cd9", "#6f9cd9"},
                    {"connecting", Shot::connecting, "#2664cb", "#6f9cd9"},
                    {"connected", Shot::connected, "#2664cb", "#56b40a"},
                    {"connected-hover", Shot::connectedHover, "#2664cb", "#56b40a"},
                    {"no-flag", Shot::noFlag, "#6f9cd9", "#6f9cd9"}};
        for (const auto &row : rows) {
            for (const qreal dpr : {1.0, 2.0}) {
                QTest::addRow("%s@%dx", row.name, int(dpr))
                    << row.shot << dpr << QString::fromLatin1(row.hexagon) << QString::fromLatin1(row.dot);
            }
        }
    }
    void shots()
    {
        QFETCH(Shot, shot);
        QFETCH(qreal, dpr);
        QFETCH(QString, hexagon);
        QFETCH(QString, statusDot);
        Scene scene(shot);
        QTRY_VERIFY(!scene.view->scene().isNetworkImageHidden());
        const QImage image = scene.grab(dpr);
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            image.save(QDir(dir).filePath(u"network-graphic-"_qs +
                                          QString::fromLatin1(QTest::currentDataTag()) + u".png"_qs));
        }

        const QColor background = NSColor::appBackground();
        // The icon hexagon between its top tip and the flag, the status dot beside its icon.
        const QColor fill = at(image, 210, 58);
        QVERIFY2(near(fill, QColor(hexagon)), qPrintable(describe(fill)));
        const QColor dot = at(image, 199, 209);
        QVERIFY2(near(dot, QColor(statusDot)), qPrintable(describe(dot)));
        if (shot == Shot::noFlag) {
            // A location without a flag of ours: the neutral globe, never a hole.
            QVERIFY(near(at(image, 192, 80), QColor(u"#283850"_qs), 2));
            QVERIFY(near(at(image, 184.5 + 0.5 / dpr, 92), Qt::white, 40));
            return;
        }
        // The flag: the German stripes inside a white ring.
        QVERIFY2(near(at(image, 210, 72), QColor(u"#000000"_qs), 8),
                 qPrintable(describe(at(image, 210, 72))));
        QVERIFY2(near(at(image, 210, 92), QColor(u"#DD0000"_qs), 8),
                 qPrintable(describe(at(image, 210, 92))));
        QVERIFY2(near(at(image, 210, 112), QColor(u"#FFCE00"_qs), 8),
                 qPrintable(describe(at(image, 210, 112))));
        QVERIFY(near(at(image, 184.5 + 0.5 / dpr, 92), Qt::white, 40));
        // The background hexagon is light, the corners of the graphic are the tab's background.
        QVERIFY(at(image, 152 + 8, 92 + 30).lightness() > 170);
        QVERIFY(near(at(image, 1, 1), background, 0));
        QVERIFY(near(at(image, 419, 239), background, 0));

        if (shot != Shot::connecting) {
            // Still lines, aligned on whole pixels: the rows above and below are background.
            for (const qreal x : {19.0, 401.0}) {
                QVERIFY(near(at(image, x, 90.5), background, 0));
                QVERIFY(near(at(image, x, 93.2), background, 0));
                QVERIFY(!near(at(image, x, 92), background, 4));
            }
            // Left and right mirror each other along the row of lines.
            for (int y = int(80 * dpr); y < int(104 * dpr); ++y) {
                for (int x = 0; x < int(140 * dpr); ++x) {
                    const QColor left = image.pixelColor(x, y);
                    const QColor right = image.pixelColor(image.width() - 1 - x, y);
                    QVERIFY2(near(left, right, 3), qPrintable(u"%1,%2: %3 / %4"_qs.arg(x).arg(y).arg(
                                                       describe(left), describe(right))));
                }
            }
        } else {
            // The wave: some lines grown past their still height.
            int grown = 0;
            for (int i = 0; i < 13; ++i) {
                const qreal x = 16 + i * 10 + 3;
                grown += near(at(image, x, 90.6), background, 0) ? 0 : 1;
            }
            QVERIFY(grown > 0 && grown < 13);
        }

        if (shot == Shot::connectedHover) {
            // The glow: blue round the hexagon, brighter than the resting shadow.
            Scene resting(Shot::connected);
            QTRY_VERIFY(!resting.view->scene().isNetworkImageHidden());
            const QImage still = resting.grab(dpr);
            // Above the background hexagon, round its top tip.
            const auto blueness = [&](const QImage &picture) {
                qint64 sum = 0;
                for (int y = 0; y < int(30 * dpr); ++y) {
                    for (int x = int(170 * dpr); x < int(250 * dpr); ++x)
                        sum += picture.pixelColor(x, y).blue() - background.blue();
                }
                return sum;
            };
            QVERIFY2(blueness(image) > blueness(still) * 1.2,
                     qPrintable(u"%1 / %2"_qs.arg(blueness(image)).arg(blueness(still))));
            QVERIFY(blueness(still) > 0);
        }
    }
};

QTEST_MAIN(TestNetworkGraphicLook)
#include "test_network_graphic_look.moc"
