/*
 * Lays out a panel with a title, a description, a close cross and two buttons, and passes the
 * user's answer to the delegate. The constructor builds the widgets once; updateTexts then fills
 * in everything that depends on the language and runs again on each locale change. The panel keeps
 * no record of the answer and does not hide itself, so closing it is up to the delegate.
 */
#include "ui/popovers/PopoverTrustedNetworkPopupView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/extensions/ButtonExtensions.h"
#include "ui/kit/style/NSColor.h"
#include "ui/popovers/PopoverStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace popoverstyle;

PopoverTrustedNetworkPopupView::PopoverTrustedNetworkPopupView(linguaset::Localizer &localizer,
                                                               QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("popoverTrustedNetworkPopupView"));
    setFixedWidth(panelWidth);
    // The namespace has to be spelled out: inside this class the plain name finds the getter
    // titleLabel(), which takes no arguments. The same holds for the other builders whose names
    // match a getter.
    m_titleLabel = popoverstyle::titleLabel(this, QStringLiteral("titleLabel"));
    m_descriptionLabel = popoverstyle::descriptionLabel(this, QStringLiteral("descriptionLabel"));
    // The shared builder sets rich text; this description is shown as it is written.
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_closeButton = new NSButtonWithHandCursor(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setImage(NSImage::imageNamed(QStringLiteral("crossImagePopover")));
    m_closeButton->setFixedSize(24, 24);
    m_closeButton->setFocusPolicy(Qt::StrongFocus);
    m_connectButton = popoverstyle::confirmButton(this, QStringLiteral("connectButton"));
    m_cancelButton = popoverstyle::cancelButton(this);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_titleLabel, 1, Qt::AlignTop);
    top->addWidget(m_closeButton, 0, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_connectButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addWidget(m_descriptionLabel);
    layout->addSpacing(20);
    layout->addLayout(buttons);

    connect(m_connectButton, &QAbstractButton::clicked, this, &PopoverTrustedNetworkPopupView::connectTapped);
    connect(m_closeButton, &QAbstractButton::clicked, this, &PopoverTrustedNetworkPopupView::closeTapped);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &PopoverTrustedNetworkPopupView::cancelTapped);
    // Tab goes from Cancel to Connect and then to the cross, although the cross was created before
    // both buttons.
    setTabOrder(m_cancelButton, m_connectButton);
    setTabOrder(m_connectButton, m_closeButton);

    updateTexts();
    // Comes last, because a locale change runs updateTexts, which uses all the widgets made above.
    startObserveLocalization(m_localizer);
}

PopoverTrustedNetworkPopupView::~PopoverTrustedNetworkPopupView() = default;

// Without a delegate a tap does nothing, here and in the two handlers below.
void PopoverTrustedNetworkPopupView::connectTapped()
{
    if (m_delegate)
        m_delegate->confirmed(m_connectButton);
}

// Counts as a cancel; only the sender tells the delegate that it was the cross and not the Cancel
// button.
void PopoverTrustedNetworkPopupView::closeTapped()
{
    if (m_delegate)
        m_delegate->cancelled(m_closeButton);
}

void PopoverTrustedNetworkPopupView::cancelTapped()
{
    if (m_delegate)
        m_delegate->cancelled(m_cancelButton);
}

// Reads every text afresh from the localizer, so it can run any number of times; the title is cut
// from its full text each time and not from the already shortened one.
void PopoverTrustedNetworkPopupView::updateTexts()
{
    m_descriptionLabel->setText(m_localizer.text(268));
    // The title wraps to at most two lines.
    const QString title = m_localizer.text(267);
    const QFontMetrics metrics(m_titleLabel->font());
    // Width left for the title beside the cross: 380 - 48 - 24 - 12 = 296. The last two numbers
    // are the cross's size and the spacing of the top row, and must change with them.
    const int width = panelWidth - 2 * margin - 24 - 12;
    // The title may take two such lines, 592 pixels, less two average characters as slack for the
    // space that word wrap leaves at the end of the first line.
    const QString elided =
        metrics.elidedText(title, Qt::ElideRight, width * 2 - metrics.averageCharWidth() * 2);
    m_titleLabel->setText(elided);
    // Caps the label at two lines even if wrapping would need a third.
    m_titleLabel->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    m_closeButton->setAccessibleName(m_localizer.text(9));
    m_cancelButton->setTitle(m_localizer.text(100), NSColor::accentBlue());
    m_cancelButton->setAccessibleName(m_cancelButton->text());
    m_connectButton->setTitle(m_localizer.text(269), Qt::white);
    m_connectButton->setAccessibleName(m_connectButton->text());
    m_connectButton->setLayerBackground(NSColor::accentBlue(), connectButtonCornerRadius);
    // Replaces the round ends from the shared builder with the same small corners as Connect.
    m_cancelButton->setLayerBackground(NSColor::fromHex(QStringLiteral("#EDF0F5")),
                                       connectButtonCornerRadius);
    updateContentMinWidth(m_connectButton, horizontalButtonContentPadding,
                          "popoverTrustedNetworkConnectButtonPadding");
    updateContentMinWidth(m_cancelButton, horizontalButtonContentPadding,
                          "popoverTrustedNetworkCancelButtonPadding");
    // Applies the new sizes now instead of waiting for the next pass of the event loop.
    if (layout())
        layout()->activate();
}

void PopoverTrustedNetworkPopupView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor());
    painter.drawRoundedRect(QRectF(rect()), panelRadius, panelRadius);
}
