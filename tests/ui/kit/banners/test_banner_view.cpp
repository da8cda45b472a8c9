// The banner on its own: the look of each kind, its buttons and clicks, its height report and
// hostile texts.

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/style/NSColor.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Kind = NotificationPopupType::Kind;
using Action = MainErrorViewLook::ActionButton;
using Callback = MainErrorViewLook::Callback;

namespace {

// Writes down the view's calls in order, so a test can compare the whole list and notice a
// missing, extra or misrouted call. Heights are kept apart from taps, because configure() reports
// heights too and they would otherwise mix with the clicks.
struct RecordingDelegate : MainErrorViewDelegate
{
    QStringList calls;
    QList<int> heights;
    void sizeChanged(QWidget *, int newHeight) override { heights << newHeight; }
    void cancelTap() override { calls << QStringLiteral("cancel"); }
    void tryAgainTap() override { calls << QStringLiteral("tryAgain"); }
    void updateNowTap() override { calls << QStringLiteral("updateNow"); }
    void onNotificationTap() override { calls << QStringLiteral("notification"); }
    void openSystemSettingsTap() override { calls << QStringLiteral("settings"); }
};

// The view and the expected texts use the same localizer, so the default title can be compared
// without spelling it out.
linguaset::Localizer &text()
{
    return linguaset::Localizer::shared();
}

// The delegate is declared before the view, so it is destroyed after it: the pointer the view
// holds stays valid for the view's whole life. Keep this order.
struct Banner
{
    RecordingDelegate delegate;
    MainErrorView view{text()};
    Banner()
    {
        view.resize(480, 80);
        view.setDelegate(&delegate);
    }
};

} // namespace

// Declared as metatypes so that the three types can be columns of a data table, which addColumn()
// and QFETCH need.
Q_DECLARE_METATYPE(NotificationPopupType)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Callback)

class TestBannerView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a kind with its expected look and behaviour. The colours are lower-case
    // because QColor::name() returns them so.
    void lookByKind_data()
    {
        QTest::addColumn<NotificationPopupType>("type");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("hand");
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("close");
        QTest::addColumn<Callback>("callback");
        QTest::addColumn<bool>("bodyClick");
        using T = NotificationPopupType;
        using S = SilentUpdateTimeinterval;
        QTest::newRow("silent old") << T::silentUpdate(S::old) << u"#f24e4e"_qs << false << Action::updateNow
                                    << 86 << false << Callback::updateNowTap << false;
        QTest::newRow("silent normal") << T::silentUpdate(S::normal) << u"#ffca5d"_qs << false
                                       << Action::updateNow << 86 << false << Callback::updateNowTap << false;
        QTest::newRow("silent new") << T::silentUpdate(S::new_) << u"#56b40a"_qs << false << Action::updateNow
                                    << 86 << false << Callback::updateNowTap << false;
        // The button is hidden here, yet its width and callback are still given: lookByKind()
        // checks both, and clicks the hidden button too.
        QTest::newRow("error") << T::error() << u"#f24e4e"_qs << false << Action::hidden << 86 << true
                               << Callback::tryAgainTap << false;
        // The one row whose body takes a click, which is why it is also the one with the pointing
        // hand.
        QTest::newRow("update") << T::update() << u"#56b40a"_qs << true << Action::hidden << 86 << true
                                << Callback::tryAgainTap << true;
        QTest::newRow("silent success") << T::silentUpdateSucccess() << u"#3474c5"_qs << false
                                        << Action::hidden << 86 << true << Callback::tryAgainTap << false;
        QTest::newRow("daemon connecting") << T::daemonConnecting() << u"#56b40a"_qs << false
                                           << Action::hidden << 86 << true << Callback::tryAgainTap << false;
        QTest::newRow("daemon failed") << T::daemonConnectionFailed() << u"#f24e4e"_qs << false
                                       << Action::hidden << 86 << true << Callback::tryAgainTap << false;
        // The one row with a link in place of a button: it is wider, 160 against 86, and calls the
        // settings callback.
        QTest::newRow("app management")
            << T::appManagementBlocked() << u"#ffca5d"_qs << false << Action::settingsLink << 160 << false
            << Callback::openSystemSettingsTap << false;
        QTest::newRow("trusted network") << T::trustedNetwork() << u"#3474c5"_qs << false << Action::hidden
                                         << 86 << true << Callback::tryAgainTap << false;
    }
    void lookByKind()
    {
        QFETCH(NotificationPopupType, type);
        QFETCH(QString, marker);
        QFETCH(bool, hand);
        QFETCH(Action, action);
        QFETCH(int, width);
        QFETCH(bool, close);
        QFETCH(Callback, callback);
        QFETCH(bool, bodyClick);
        const MainErrorViewLook look = MainErrorViewLook::forType(type);
        QCOMPARE(look.indicatorColor.name(), marker);
        QCOMPARE(look.pointingHandCursor, hand);
        QCOMPARE(look.actionButton, action);
        QCOMPARE(look.actionButtonWidth, width);
        QCOMPARE(look.closeButtonVisible, close);
        QCOMPARE(look.actionCallback, callback);
        QCOMPARE(look.bodyClickRoutesToUpdate, bodyClick);

        // The widget follows the look, and its buttons call what the look says.
        Banner banner;
        banner.view.configure(type, QStringLiteral("Title"), QStringLiteral("Description"));
        QCOMPARE(banner.view.notificationType(), type);
        // The banner is never shown, so isVisible() would be false for its buttons. isVisibleTo()
        // tells whether the button would appear if the banner did.
        QCOMPARE(banner.view.closeButton()->isVisibleTo(&banner.view), close);
        // No button title is passed to configure() above, so the kind alone decides whether the
        // button appears.
        QCOMPARE(banner.view.tryAgainButton()->isVisibleTo(&banner.view), action != Action::hidden);
        QCOMPARE(banner.view.cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // click() works on a hidden button as long as it is enabled, so the callback is checked
        // for the rows with Action::hidden as well.
        banner.view.tryAgainButton()->click();
        // The last branch stands for openSystemSettingsTap, the only other callback in the table.
        const QString expected = callback == Callback::updateNowTap  ? QStringLiteral("updateNow")
                                 : callback == Callback::tryAgainTap ? QStringLiteral("tryAgain")
                                                                     : QStringLiteral("settings");
        QCOMPARE(banner.delegate.calls, QStringList{expected});
        // Emptied so that the button's call does not count towards the click on the body.
        banner.delegate.calls.clear();
        // The click is sent to the view itself and not to a child, so it tests the body's own
        // handling.
        QTest::mouseClick(&banner.view, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(banner.delegate.calls,
                 bodyClick ? QStringList{QStringLiteral("notification")} : QStringList());
    }

    // Equality takes the payload into account: two silent updates are equal only when their
    // intervals match, not merely because they are the same kind.
    void kindsCompareByPayload()
    {
        using T = NotificationPopupType;
        QVERIFY(!(T::silentUpdate(SilentUpdateTimeinterval::old) ==
                  T::silentUpdate(SilentUpdateTimeinterval::new_)));
        QVERIFY(T::silentUpdate(SilentUpdateTimeinterval::old) ==
                T::silentUpdate(SilentUpdateTimeinterval::old));
        QVERIFY(!(T::error() == T::update()));
        // Pins the numbering at three points, 2, 3 and 9, so a renumbering that moves one of these
        // kinds fails here.
        QCOMPARE(T::silentUpdate(SilentUpdateTimeinterval::new_).rawValue(), 2);
        QCOMPARE(T::error().rawValue(), 3);
        QCOMPARE(T::trustedNetwork().rawValue(), 9);
    }

    // One view is configured again and again, so each step also checks that nothing is left over
    // from the kind before: button text, underline, width or visibility.
    void titleAndButtonsAfterEachOther()
    {
        Banner banner;
        // With std::nullopt as the title the view falls back to the localized default.
        banner.view.configure(NotificationPopupType::error(), std::nullopt, QStringLiteral("d"));
        QCOMPARE(banner.view.titleField()->text(), text().text(LocalizationKey::mainErrorTitleDefault));
        QVERIFY(!banner.view.tryAgainButton()->isVisibleTo(&banner.view));

        // An error hides its button by default; passing a button title brings it out, and the
        // close button stays beside it.
        banner.view.configure(NotificationPopupType::error(), QStringLiteral("T"), QStringLiteral("d"),
                              QStringLiteral("Install"));
        QVERIFY(banner.view.tryAgainButton()->isVisibleTo(&banner.view));
        QVERIFY(banner.view.closeButton()->isVisibleTo(&banner.view));
        QCOMPARE(banner.view.tryAgainButton()->text(), QStringLiteral("Install"));

        // No button title is passed, so the link's text must come from the view and replace the
        // earlier "Install".
        banner.view.configure(NotificationPopupType::appManagementBlocked(), QStringLiteral("T"),
                              QStringLiteral("d"));
        QCOMPARE(banner.view.tryAgainButton()->text(), QStringLiteral("Open System Settings"));
        QVERIFY(banner.view.tryAgainButton()->font().underline());
        QCOMPARE(banner.view.tryAgainButton()->width(), 160);
        QVERIFY(!banner.view.closeButton()->isVisibleTo(&banner.view));

        // Going back to an error must undo the link's look: hidden again, no underline, and 86
        // wide instead of 160.
        banner.view.configure(NotificationPopupType::error(), QStringLiteral("T"), QStringLiteral("d"));
        QVERIFY(!banner.view.tryAgainButton()->isVisibleTo(&banner.view));
        QVERIFY(!banner.view.tryAgainButton()->font().underline());
        QCOMPARE(banner.view.tryAgainButton()->width(), 86);

        // An update banner given a button title still asks tryAgainTap of its button.
        banner.view.configure(NotificationPopupType::update(), QStringLiteral("T"), QStringLiteral("d"),
                              QStringLiteral("Go"));
        banner.view.tryAgainButton()->click();
        banner.view.closeButton()->click();
        // These are the first clicks in this test, so the list holds just the two, in click order.
        QCOMPARE(banner.delegate.calls, (QStringList{QStringLiteral("tryAgain"), QStringLiteral("cancel")}));
    }

    // The expected heights are built from the description's own font metrics, so the test does not
    // depend on which font is installed. No event loop runs between the calls, so configure() has
    // to report the height before it returns.
    void heightFollowsTheDescription()
    {
        Banner banner;
        const QFontMetrics metrics(banner.view.descriptionField()->font());
        banner.view.configure(NotificationPopupType::error(), QStringLiteral("T"),
                              QStringLiteral("One line"));
        // One configure() gives one report, and the setup in Banner() must add none.
        QCOMPARE(banner.delegate.heights.size(), 1);
        // One line of text plus 57 pixels for the rest of the banner: with a line spacing of 17
        // that is 74.
        QCOMPARE(banner.delegate.heights.last(), metrics.lineSpacing() + 57);
        // Together with the check above this allows lineSpacing() to exceed height() by one pixel
        // at most.
        QVERIFY(banner.delegate.heights.last() <= metrics.height() + 58);

        banner.view.configure(
            NotificationPopupType::error(), QStringLiteral("T"),
            QStringLiteral("A longer description that cannot fit on one line of this banner at "
                           "its width, so it wraps onto a second and maybe a third line."));
        // Only asks for more than the one-line height, since the number of wrapped lines depends
        // on the font.
        QVERIFY(banner.delegate.heights.last() > metrics.lineSpacing() + 57);

        // Without a delegate the texts still change.
        banner.view.setDelegate(nullptr);
        banner.view.configure(NotificationPopupType::error(), QStringLiteral("New"), QStringLiteral("x"));
        QCOMPARE(banner.view.titleField()->text(), QStringLiteral("New"));
        // The two reports come from the two calls made with a delegate; the third call adds none.
        QCOMPARE(banner.delegate.heights.size(), 2);
    }

    // Feeds the banner markup, a line break in the title and far more lines than it may show. The
    // texts must stay plain, the title must stay on one line and the height must stop at its cap.
    void hostileTextsStayPlainAndBounded()
    {
        Banner banner;
        QString many;
        for (int i = 0; i < 200; ++i)
            many += QStringLiteral("line %1\n").arg(i);
        const QString markup = QStringLiteral("<b>bold</b><img src=\"file:///etc/passwd\">");
        banner.view.configure(NotificationPopupType::error(), markup + QStringLiteral("\nsecond"),
                              many + markup);
        QCOMPARE(banner.view.descriptionField()->textFormat(), Qt::PlainText);
        QCOMPARE(banner.view.titleField()->textFormat(), Qt::PlainText);
        QVERIFY(!banner.view.titleField()->text().contains(QLatin1Char('\n')));
        const QFontMetrics metrics(banner.view.descriptionField()->font());
        // The height is that of kMaxDescriptionLines lines plus the fixed part, however many of
        // the 200 lines were passed in.
        QCOMPARE(banner.delegate.heights.last(),
                 metrics.lineSpacing() * MainErrorView::kMaxDescriptionLines + MainErrorView::kChromeHeight);
        // Sizing the banner to its report does not report again (no layout loop).
        banner.view.resize(banner.view.width(), banner.delegate.heights.last());
        QCOMPARE(banner.delegate.heights.size(), 1);
        // The height asked for directly must agree with the one last reported to the delegate.
        QCOMPARE(banner.view.requiredHeight(), banner.delegate.heights.last());
    }

    // Every kind as the user sees it; saved as PNGs when VIVIREDAVAR_GRAB_DIR names a folder.
    void looks()
    {
        using T = NotificationPopupType;
        const QList<std::pair<QString, T>> kinds{
            {u"silent-update-old"_qs, T::silentUpdate(SilentUpdateTimeinterval::old)},
            {u"silent-update-normal"_qs, T::silentUpdate(SilentUpdateTimeinterval::normal)},
            {u"silent-update-new"_qs, T::silentUpdate(SilentUpdateTimeinterval::new_)},
            {u"error"_qs, T::error()},
            {u"update"_qs, T::update()},
            {u"silent-update-success"_qs, T::silentUpdateSucccess()},
            {u"daemon-connecting"_qs, T::daemonConnecting()},
            {u"daemon-failed"_qs, T::daemonConnectionFailed()},
            {u"app-management-blocked"_qs, T::appManagementBlocked()},
            {u"trusted-network"_qs, T::trustedNetwork()},
        };
        // An unset variable gives an empty string, and then the pictures are only checked, not
        // saved.
        const QString folder = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR");
        for (const auto &[name, type] : kinds) {
            Banner banner;
            // The width is set before configure() because the wrapping, and so the reported
            // height, depends on it.
            banner.view.resize(560, 80);
            banner.view.configure(
                type, u"A title for the "_qs + name + u" banner"_qs,
                u"A description long enough to wrap onto a second line inside the banner at "
                "this width, as real messages do."_qs);
            // The view takes the height it reported, so that the picture holds the whole wrapped
            // description.
            banner.view.resize(560, banner.delegate.heights.last());
            const QImage image = banner.view.grab().toImage();
            QVERIFY(!image.isNull());
            // The position is in widget coordinates and the image in device pixels, hence the
            // factor: at a ratio of 2 the pixel read is 28, 60. The point must lie on the coloured
            // marker, so moving the marker means changing it here.
            QCOMPARE(image.pixelColor(14 * image.devicePixelRatio(), 30 * image.devicePixelRatio()).name(),
                     MainErrorViewLook::forType(type).indicatorColor.name());
            if (!folder.isEmpty())
                QVERIFY(image.save(QDir(folder).filePath(u"banner-"_qs + name + u".png"_qs)));
        }
    }

    // An update banner can be reached with Tab, and Return does what a click on its body does.
    void updateBannerOpensOnKeyboard()
    {
        Banner banner;
        banner.view.configure(NotificationPopupType::update(), QStringLiteral("T"), QStringLiteral("d"));
        QCOMPARE(banner.view.focusPolicy(), Qt::TabFocus);
        QTest::keyClick(&banner.view, Qt::Key_Return);
        QCOMPARE(banner.delegate.calls, QStringList{QStringLiteral("notification")});
        banner.view.configure(NotificationPopupType::error(), QStringLiteral("T"), QStringLiteral("d"));
        // The same view turned into an error must give up its place in the Tab order, as its body
        // has no action.
        QCOMPARE(banner.view.focusPolicy(), Qt::NoFocus);
    }
};

// The banners are widgets, which need the full application object that QTEST_MAIN makes here.
QTEST_MAIN(TestBannerView)
#include "test_banner_view.moc"
