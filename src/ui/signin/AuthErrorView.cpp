/*
 * Shows a message panel with a coloured bar on its left edge and turns clicks on its buttons into
 * signals. configure() sets the texts, the bar's colour and which action button shows; the panel
 * does not hide itself, so the receiver of a signal decides what happens next. Screen readers hear
 * the message when the panel is shown, or from configure() if it is already visible. A change of
 * height is reported so an owner can follow it.
 */
#include "ui/signin/AuthErrorView.h"

#include "ui/kit/extensions/AccessibleRole.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
constexpr qreal kAuthErrorCornerRadius = 8;
// The layout's left margin of 20 leaves about 16 pixels between this bar and the text.
constexpr qreal kAccentWidth = 4;
} // namespace

AuthErrorView::AuthErrorView(QWidget *parent)
    : QFrame(parent), m_title(new QLabel(this)), m_description(new QLabel(this)),
      m_closeButton(new QPushButton(QStringLiteral("✕"), this)), m_tryAgainButton(new QPushButton(this)),
      m_settingsButton(new QPushButton(QStringLiteral("How to Fix"), this))
{
    setObjectName(QStringLiteral("errorView"));
    setAccessibleRole(this, QAccessible::AlertMessage);
    m_title->setObjectName(QStringLiteral("errorTitle"));
    m_description->setObjectName(QStringLiteral("errorDescription"));
    m_closeButton->setObjectName(QStringLiteral("errorCloseButton"));
    FocusRing::attach(m_closeButton);
    m_tryAgainButton->setObjectName(QStringLiteral("errorTryAgainButton"));
    FocusRing::attach(m_tryAgainButton);
    m_settingsButton->setObjectName(QStringLiteral("errorOpenSystemSettingsButton"));
    FocusRing::attach(m_settingsButton);
    m_title->setWordWrap(true);
    m_description->setWordWrap(true);
    // Titles and descriptions are shown literally, so a tag inside a message is not read as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    m_description->setTextFormat(Qt::PlainText);
    m_settingsButton->setFlat(true);
    m_closeButton->setFlat(true);
    m_tryAgainButton->setFlat(true);
    m_title->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 14));
    m_description->setFont(FontConstants::interRegular(13));
    for (QPushButton *button : {m_closeButton, m_tryAgainButton, m_settingsButton}) {
        button->setFont(FontConstants::interMedium(13));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_closeButton->setFixedSize(24, 24);
    // Light text on the banner's own dark panel, whatever the desktop's theme.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::panelBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Button, NSColor::hoverBackground());
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);
    // Child widgets inherit the banner's palette; the description and the two links need copies of
    // it that differ in one text colour.
    QPalette secondary = palette;
    secondary.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_description->setPalette(secondary);
    QPalette link = palette;
    link.setColor(QPalette::ButtonText, NSColor::lightAccentBlue());
    m_settingsButton->setPalette(link);
    m_tryAgainButton->setPalette(link);

    auto *header = new QHBoxLayout;
    // The title takes the spare width, which keeps the close button at the right edge.
    header->addWidget(m_title, 1);
    header->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    // Room on the left for the accent bar.
    layout->setContentsMargins(20, 12, 12, 14);
    layout->setSpacing(4);
    layout->addLayout(header);
    layout->addWidget(m_description);
    layout->addWidget(m_tryAgainButton, 0, Qt::AlignLeft);
    layout->addWidget(m_settingsButton, 0, Qt::AlignLeft);

    // The clicks are passed on as they are; nothing in the banner changes here.
    connect(m_closeButton, &QPushButton::clicked, this, &AuthErrorView::cancelTap);
    connect(m_tryAgainButton, &QPushButton::clicked, this, &AuthErrorView::tryAgainTap);
    connect(m_settingsButton, &QPushButton::clicked, this, &AuthErrorView::openSystemSettingsTap);
    // Starts as an empty error, which hides both action buttons. The banner is not visible yet, so
    // nothing is announced.
    configure(Type::error, QString(), QString());
}

// At most one of the two action buttons shows: a given buttonTitle brings up the try-again button,
// and the settings button needs the blocked type without a buttonTitle. What counts is that a
// title was given, so an empty string still shows the button. The type and texts are stored before
// the announcement, so the new message is the one read.
void AuthErrorView::configure(Type type, const QString &title, const QString &description,
                              const std::optional<QString> &buttonTitle)
{
    m_type = type;
    m_title->setText(title);
    m_description->setText(description);
    m_tryAgainButton->setText(buttonTitle.value_or(QString()));
    m_tryAgainButton->setVisible(buttonTitle.has_value());
    m_settingsButton->setVisible(type == Type::appManagementBlocked && !buttonTitle);
    setAccessibleName(title);
    setAccessibleDescription(description);
    // The bar's colour depends on the type and is painted by the banner itself, so it needs its
    // own repaint.
    update();
    // Already on screen: the new report is read out too.
    if (isVisible())
        announceAlert(this);
}

// A banner configured while hidden is announced here, once its texts are in place.
void AuthErrorView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    announceAlert(this);
}

QString AuthErrorView::title() const
{
    return m_title->text();
}

QString AuthErrorView::description() const
{
    return m_description->text();
}

void AuthErrorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the one-pixel outline lies on pixel centres and is not cut at the
    // widget's edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(bounds, kAuthErrorCornerRadius, kAuthErrorCornerRadius);
    painter.fillPath(panel, palette().color(QPalette::Window));
    // The clip makes the square bar follow the rounded corners on the left. It is lifted again
    // before the outline, whose outer half would otherwise be cut away.
    painter.setClipPath(panel);
    painter.fillRect(QRectF(bounds.left(), bounds.top(), kAccentWidth, bounds.height()), accentColor());
    painter.setClipping(false);
    painter.setPen(QPen(NSColor::hoverBackground(), 1));
    painter.drawPath(panel);
}

QColor AuthErrorView::accentColor() const
{
    return m_type == Type::appManagementBlocked ? NSColor::accentBlue() : NSColor::alertRed();
}

// A change from 560 by 80 to 560 by 104 reports 104; a change of width alone reports nothing.
void AuthErrorView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (event->size().height() != event->oldSize().height())
        Q_EMIT sizeChanged(this, event->size().height());
}
