/*
 * Arranges the home page as one centred column: the graphic on top, then a container with the
 * state label, the title, the two buttons and the connection panel. The graphic and the labels are
 * created here, while the connect button and the connection panel come from the caller and are
 * reparented into the container. The option chips and the reconnect banner are added afterwards,
 * at places worked out from the widgets already in the layout. The title is the one text whose
 * font depends on the page's width, so it is kept in full and fitted again on each resize.
 */
#include "ui/mainwindow/home/MainHomeView.h"

#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/alwayson/AlwaysOnReconnectView.h"
#include "ui/mainwindow/home/chips/MainConnectionOptionsView.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHomePageMargin = 32;

// Tries sizes downwards in steps of 1 and returns the first whose text fits. With 8 and 40 it
// measures 40 down to 9; 8 is returned unmeasured, so at that size the text can still be wider
// than the given width and the caller has to shorten it.
QFont fittingFont(const QString &text, qreal width, qreal minimum, qreal maximum)
{
    for (qreal size = maximum; size > minimum; size -= 1) {
        const QFont font = FontConstants::named(QStringLiteral("Inter-SemiBold"), size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return font;
    }
    return FontConstants::named(QStringLiteral("Inter-SemiBold"), minimum);
}

// Labels paint their text with WindowText and buttons with ButtonText; setting both roles makes
// the helper work for either kind.
void setLabelAndButtonColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// The button and the panel must not be null. Reparenting hands them to the widget tree, so they
// are destroyed together with the page.
MainHomeView::MainHomeView(ConnectButtonNew *connectButton, MainConnectionInfoView *connectionInfoView,
                           MainNetworkView::Environment networkEnvironment, QWidget *parent)
    : QWidget(parent), m_connectButton(connectButton), m_connectionInfoView(connectionInfoView)
{
    setObjectName(QStringLiteral("mainSubControllerView"));
    auto *outer = new QVBoxLayout(this);
    m_outer = outer;
    outer->setContentsMargins(kHomePageMargin, kHomePageMargin, kHomePageMargin, kHomePageMargin);
    outer->setSpacing(0);

    m_networkView = new MainNetworkView(std::move(networkEnvironment), this);
    m_networkView->setObjectName(QStringLiteral("networkView"));
    m_networkView->setFixedSize(networkViewSize);
    // This stretch and the equal one at the end share the spare height, which keeps the content
    // vertically centred.
    outer->addStretch(1);
    outer->addWidget(m_networkView, 0, Qt::AlignHCenter);
    outer->addSpacing(16);

    m_controllerContainerView = new QWidget(this);
    m_controllerContainerView->setObjectName(QStringLiteral("controllerContainerView"));
    auto *container = new QVBoxLayout(m_controllerContainerView);
    container->setContentsMargins(0, 0, 0, 0);
    container->setSpacing(8);

    // The state label starts the sentence ("Connected to"), the location's name ends it.
    m_connectionStateField = new QLabel(m_controllerContainerView);
    m_connectionStateField->setObjectName(QStringLiteral("connectionStateField"));
    m_connectionStateField->setAlignment(Qt::AlignCenter);
    m_connectionStateField->setFont(FontConstants::interRegular(14));
    container->addWidget(m_connectionStateField);

    m_networkTitleField = new QLabel(m_controllerContainerView);
    m_networkTitleField->setObjectName(QStringLiteral("networkTitleField"));
    m_networkTitleField->setAlignment(Qt::AlignCenter);
    m_networkTitleField->setMinimumHeight(52);
    // With the width ignored, a long title cannot widen the page. That matters because the title's
    // font is chosen from the page's width.
    m_networkTitleField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // QLabel's default format would render a name that looks like markup as rich text; this one
    // shows it literally.
    m_networkTitleField->setTextFormat(Qt::PlainText);
    setLabelAndButtonColor(m_networkTitleField, Qt::white);
    container->addWidget(m_networkTitleField);
    container->addSpacing(12);

    m_connectButton->setParent(m_controllerContainerView);
    m_connectButton->setFixedSize(m_connectButton->sizeHint());
    container->addWidget(m_connectButton, 0, Qt::AlignHCenter);

    m_changeNetworkButton = new QPushButton(m_controllerContainerView);
    m_changeNetworkButton->setObjectName(QStringLiteral("changeNetworkButton"));
    FocusRing::attach(m_changeNetworkButton);
    m_changeNetworkButton->setFlat(true);
    m_changeNetworkButton->setCursor(Qt::PointingHandCursor);
    m_changeNetworkButton->setFont(FontConstants::interRegular(13));
    m_changeNetworkButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 6px; }"
                       "QPushButton:hover { color: white; }")
            .arg(NSColor::secondaryGray().name()));
    container->addWidget(m_changeNetworkButton, 0, Qt::AlignHCenter);
    container->addSpacing(16);

    m_connectionInfoView->setParent(m_controllerContainerView);
    // Goes through the panel's own setVisible(), as its first explicit hide, so the panel stays
    // hidden when the page is shown.
    m_connectionInfoView->setHidden(true);
    container->addWidget(m_connectionInfoView);

    outer->addWidget(m_controllerContainerView);
    outer->addStretch(1);

    setTabOrder(m_connectButton, m_changeNetworkButton);
}

void MainHomeView::setConnectionOptionsView(MainConnectionOptionsView *view)
{
    m_connectionOptionsView = view;
    view->setParent(this);
    view->setHidden(true);
    // Under the graphic and its spacing.
    const int at = m_outer->indexOf(m_networkView) + 2;
    // The constructor leaves stretch 0, graphic 1, spacing 2, container 3, stretch 4. The
    // graphic's index 1 plus 2 puts the chips at 3 and their spacing at 4, and the container moves
    // to 5. The spacing is a layout item of its own and remains while the chips are hidden.
    m_outer->insertWidget(at, view, 0, Qt::AlignHCenter);
    m_outer->insertSpacing(at + 1, 16);
}

void MainHomeView::setAlwaysOnReconnectView(AlwaysOnReconnectView *view)
{
    m_alwaysOnReconnectView = view;
    view->setParent(this);
    view->setHidden(true);
    // Placed relative to the container and not at a fixed index, so it lands right after it
    // whether or not the chips were inserted before.
    m_outer->insertWidget(m_outer->indexOf(m_controllerContainerView) + 1, view);
}

void MainHomeView::setNetworkTitle(const QString &title)
{
    m_title = title;
    // The page's width less its margins; before the first layout the window's default.
    const int pageWidth = contentsRect().width() > 100 ? contentsRect().width() : 540;
    // 64 is the left and right margin of 32 each. A page of 540 gives 476, and the font is fitted
    // to 468, which leaves 8 to spare. The lower bound of 100 keeps a very narrow page from giving
    // a useless or negative width.
    const qreal width = std::max(100, pageWidth - 64);
    const QString bounded = daemontext::bounded(title);
    // The font is set before the text, so that the text is shortened with its final font in place.
    m_networkTitleField->setFont(fittingFont(bounded, width - 8, 8, 40));
    daemontext::setElidedText(m_networkTitleField, title);
    m_networkTitleField->setAccessibleName(bounded);
}

void MainHomeView::setConnectionState(const QString &text, const QColor &color)
{
    m_connectionStateField->setText(text);
    setLabelAndButtonColor(m_connectionStateField, color);
}

// An inset of 20 leaves the margin at 32, an inset of 80 makes it 80. An unchanged value returns
// early and causes no new layout pass.
void MainHomeView::setTopInset(int inset)
{
    QMargins margins = m_outer->contentsMargins();
    const int top = std::max(kHomePageMargin, inset);
    if (margins.top() == top)
        return;
    margins.setTop(top);
    m_outer->setContentsMargins(margins);
}

// Works from m_title, since the label may hold a shortened text that would not grow back on a
// wider page.
void MainHomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_title.isEmpty())
        setNetworkTitle(m_title);
}
