/*
 * Shows a notification banner with a marker bar, a title, a description, an action button and a
 * close button. configure() takes the look for the type, fills in the texts, sets which buttons
 * show, then lays the content out and tells the delegate the height it needs. The layout is
 * computed by hand from button visibility and the look's button width, so both must be settled
 * before layoutContent() runs; a resize runs it again. Clicks and keys go to the delegate as the
 * look directs, and do nothing while there is none.
 */
#include "ui/kit/banners/MainErrorView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/extensions/AccessibleRole.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr int kErrorViewCornerRadius = 8;
constexpr int kMarkerLeft = 12;
constexpr int kMarkerWidth = 4;
// The marker's left edge, its width and a gap: 12 + 4 + 12.
constexpr int kTextLeft = 28;
constexpr int kRightMargin = 12;
constexpr int kGap = 12;
constexpr int kCloseSize = 24;
constexpr int kActionHeight = 28;
constexpr int kFallbackWidth = 480;

// One line for the title: line breaks become spaces.
QString singleLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Runs of blanks shrink to one and the ends are trimmed, so the two spaces left by "\r\n" do
    // not show: "Lost\r\nlink " becomes "Lost link".
    return line.simplified();
}

// A failure is an alert; any other banner stays a plain frame.
QAccessible::Role accessibleRole(const NotificationPopupType &type)
{
    using Kind = NotificationPopupType::Kind;
    // There is no default branch, so the compiler can point out a kind added later; until it is
    // listed, such a kind gets the plain frame role.
    switch (type.kind) {
    case Kind::error:
    case Kind::daemonConnectionFailed:
    case Kind::appManagementBlocked:
        return QAccessible::AlertMessage;
    case Kind::silentUpdate:
    case Kind::update:
    case Kind::silentUpdateSucccess:
    case Kind::daemonConnecting:
    case Kind::trustedNetwork:
        break;
    }
    return QAccessible::Border;
}

} // namespace

MainErrorView::MainErrorView(linguaset::Localizer &localizer, QWidget *parent)
    : QFrame(parent), m_localizer(localizer), m_titleField(new QLabel(this)),
      m_descriptionField(new QLabel(this)), m_tryAgainButton(new QPushButton(this)),
      m_closeButton(new QPushButton(QStringLiteral("✕"), this))
{
    setObjectName(QStringLiteral("errorView"));
    setAccessibleRole(this, accessibleRole(m_type));
    m_titleField->setObjectName(QStringLiteral("errorTitle"));
    m_descriptionField->setObjectName(QStringLiteral("errorDescription"));
    m_tryAgainButton->setObjectName(QStringLiteral("errorActionButton"));
    FocusRing::attach(m_tryAgainButton);
    m_closeButton->setObjectName(QStringLiteral("errorCloseButton"));
    FocusRing::attach(m_closeButton);
    m_titleField->setTextFormat(Qt::PlainText);
    m_descriptionField->setTextFormat(Qt::PlainText);
    m_descriptionField->setWordWrap(true);
    m_descriptionField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 13));
    m_descriptionField->setFont(FontConstants::interRegular(12));
    m_tryAgainButton->setFont(FontConstants::interMedium(12));
    m_closeButton->setFont(FontConstants::interMedium(13));
    m_tryAgainButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    m_closeButton->setAccessibleName(m_localizer.text(LocalizationKey::closeButton));
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }"
                                                "QPushButton:hover, QPushButton:focus { color: white; }")
                                     .arg(NSColor::secondaryGray().name()));
    // The labels get the same palette explicitly, so their text is white on the panel colour
    // whatever the surrounding window uses.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::panelBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    m_titleField->setPalette(palette);
    m_descriptionField->setPalette(palette);

    // As loaded: the action button reads "Try again".
    setActionTitle(m_localizer.text(LocalizationKey::mainErrorTryAgainButton), false);
    // Hidden explicitly, so that isVisibleTo() is false and the first layout reserves no room for
    // the button.
    m_tryAgainButton->hide();

    // The delegate is tested at the click, not when connecting, so it may be set after
    // construction.
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->cancelTap();
    });
    connect(m_tryAgainButton, &QPushButton::clicked, this, &MainErrorView::onActionButton);
    // Gives the layout and painting a look that matches the initial type, before configure() is
    // first called.
    m_look = MainErrorViewLook::forType(m_type);
}

// Switches the action button between a link and a filled button. Both branches set the font as
// well as the style sheet, since the banner is reused and a link's underline would otherwise stay
// on the next filled button.
void MainErrorView::setActionTitle(const QString &title, bool link)
{
    m_tryAgainButton->setText(title);
    m_tryAgainButton->setAccessibleName(title);
    if (link) {
        QFont font = FontConstants::systemFont(12);
        font.setWeight(QFont::Medium);
        font.setUnderline(true);
        m_tryAgainButton->setFont(font);
        m_tryAgainButton->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; border: none; background: transparent; text-align: left; }")
                .arg(NSColor::lightAccentBlue().name()));
        return;
    }
    m_tryAgainButton->setFont(FontConstants::interMedium(12));
    m_tryAgainButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px; }"
                       "QPushButton:hover, QPushButton:focus { background: %2; }")
            .arg(NSColor::accentBlue().name(), NSColor::accentBlue().lighter(115).name()));
}

void MainErrorView::configure(const NotificationPopupType &type, const std::optional<QString> &title,
                              const QString &description, const std::optional<QString> &buttonTitle)
{
    m_type = type;
    // Taken before anything else is set, because the cursor, focus, buttons, layout and click
    // routing below all read it.
    m_look = MainErrorViewLook::forType(type);
    // Only a missing title gets the default text; an empty one that was passed in stays empty.
    m_title = title ? singleLine(*title) : m_localizer.text(LocalizationKey::mainErrorTitleDefault);
    // Cut before any layout: the banner shows a few lines, and laying out a huge text stalls.
    const QString shownDescription = daemontext::bounded(description);
    m_descriptionField->setText(shownDescription);
    m_descriptionField->setToolTip(daemontext::toolTip(description));
    m_descriptionField->setAccessibleName(shownDescription);
    setCursor(m_look.pointingHandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The banner can be reached with Tab only when its body does something, so keyboard users do
    // not stop on a passive one.
    setFocusPolicy(m_look.bodyClickRoutesToUpdate ? Qt::TabFocus : Qt::NoFocus);

    switch (m_look.actionButton) {
    case MainErrorViewLook::ActionButton::hidden:
        m_tryAgainButton->hide();
        // The button keeps its text but returns to the filled style, in case the previous report
        // showed a link.
        setActionTitle(m_tryAgainButton->text(), false);
        break;
    case MainErrorViewLook::ActionButton::updateNow:
        setActionTitle(m_localizer.text(LocalizationKey::updateNowButton), false);
        m_tryAgainButton->show();
        break;
    case MainErrorViewLook::ActionButton::settingsLink:
        setActionTitle(QStringLiteral("Open System Settings"), true);
        m_tryAgainButton->show();
        break;
    }
    m_closeButton->setVisible(m_look.closeButtonVisible);
    // A title from the caller wins over the look: it shows the button even where the look hides
    // it, and in the filled style even where the look wants a link. What a click does still
    // follows the look.
    if (buttonTitle) {
        setActionTitle(singleLine(*buttonTitle), false);
        m_tryAgainButton->show();
    }
    setAccessibleRole(this, accessibleRole(type));
    setAccessibleName(daemontext::bounded(m_title));
    setAccessibleDescription(shownDescription);
    // Has to follow the visibility changes above, since the text width depends on which buttons
    // show.
    layoutContent();
    update();
    // Reported last, when texts and buttons are final, so the owner can give the banner its new
    // height; a resize then leads back to layoutContent().
    if (m_delegate)
        m_delegate->sizeChanged(this, requiredHeight());
    // Already on screen: the new report is read out too.
    if (isVisible())
        announceAlert(this);
}

// A banner configured while hidden is announced here, when it appears; configure() announces by
// itself only when the banner is already visible.
void MainErrorView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    announceAlert(this);
}

int MainErrorView::descriptionWidth() const
{
    // Before the owner sized it: a usual width.
    const int total = testAttribute(Qt::WA_Resized) ? width() : kFallbackWidth;
    int right = kRightMargin;
    // isVisibleTo() rather than isVisible(): it is true for a button that will show along with the
    // banner, so the width is right even before the banner is on screen.
    if (m_closeButton->isVisibleTo(this))
        right += kCloseSize + kGap;
    if (m_tryAgainButton->isVisibleTo(this))
        right += m_look.actionButtonWidth + kGap;
    // At width 480 with only the close button, 480 - 28 - (12 + 24 + 12) leaves 404. The floor of
    // 80 keeps the wrapping usable in a very narrow banner.
    return std::max(80, total - kTextLeft - right);
}

// Height of the wrapped description at the given width, 0 when there is no text, so that an empty
// description takes no room in requiredHeight().
int MainErrorView::descriptionHeight(int width) const
{
    if (m_descriptionField->text().isEmpty())
        return 0;
    const QFontMetrics metrics(m_descriptionField->font());
    const int measured =
        metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, m_descriptionField->text())
            .height();
    const int byLabel = m_descriptionField->heightForWidth(width);
    // The larger of the two measurements is used so that the last line is not clipped, and the
    // line limit keeps a long report from stretching the banner.
    return std::min(std::max(measured, byLabel), metrics.lineSpacing() * kMaxDescriptionLines);
}

int MainErrorView::requiredHeight() const
{
    return descriptionHeight(descriptionWidth()) + kChromeHeight;
}

void MainErrorView::layoutContent()
{
    const int textWidth = descriptionWidth();
    const QFontMetrics titleMetrics(m_titleField->font());
    // Shortened from the full m_title each time, not from the label's text, so that a wider banner
    // brings the cut words back. The tooltip is built from the full title too.
    m_titleField->setText(titleMetrics.elidedText(daemontext::bounded(m_title), Qt::ElideRight, textWidth));
    m_titleField->setToolTip(daemontext::toolTip(m_title));
    m_titleField->setGeometry(kTextLeft, 14, textWidth, 17);
    // The description starts at 35: the title's top at 14, its height of 17 and a gap of 4.
    m_descriptionField->setGeometry(kTextLeft, 14 + 17 + 4, textWidth, descriptionHeight(textWidth));

    // Buttons are placed from the right edge inwards. At width 480 the close button sits at 444
    // and the action button ends at 432; without a close button the action button ends at 468.
    int right = width() - kRightMargin;
    if (m_closeButton->isVisibleTo(this)) {
        m_closeButton->move(right - kCloseSize, 10);
        right -= kCloseSize + kGap;
    }
    // Centred vertically, but never above the title's top: a height of 76 gives 24, while a height
    // of 40 would give 6 and is raised to 14.
    const int middle = std::max(14, (height() - kActionHeight) / 2);
    m_tryAgainButton->setGeometry(right - m_look.actionButtonWidth, middle, m_look.actionButtonWidth,
                                  kActionHeight);
}

void MainErrorView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutContent();
}

void MainErrorView::onActionButton()
{
    if (!m_delegate)
        return;
    // The look's callback decides, not the button's text, so a custom title from configure() does
    // not change where the click goes.
    switch (m_look.actionCallback) {
    case MainErrorViewLook::Callback::updateNowTap:
        m_delegate->updateNowTap();
        return;
    case MainErrorViewLook::Callback::openSystemSettingsTap:
        m_delegate->openSystemSettingsTap();
        return;
    case MainErrorViewLook::Callback::tryAgainTap:
        m_delegate->tryAgainTap();
        return;
    }
}

// A press on one of the buttons is taken by that button, so closing the banner does not also count
// as a tap on its body.
void MainErrorView::mousePressEvent(QMouseEvent *event)
{
    // Not passed on: a click on the banner stays with it.
    if (event->button() == Qt::LeftButton && m_look.bodyClickRoutesToUpdate && m_delegate)
        m_delegate->onNotificationTap();
}

// The keyboard counterpart of a click on the body. Keys that do not activate it go to the base
// class, so the parent can still handle them.
void MainErrorView::keyPressEvent(QKeyEvent *event)
{
    const bool activate =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (activate && m_look.bodyClickRoutesToUpdate && m_delegate) {
        m_delegate->onNotificationTap();
        return;
    }
    QFrame::keyPressEvent(event);
}

void MainErrorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the 1-pixel outline runs through pixel centres and stays
    // inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath panel;
    panel.addRoundedRect(bounds, kErrorViewCornerRadius, kErrorViewCornerRadius);
    painter.fillPath(panel, NSColor::panelBackground());
    painter.setPen(QPen(NSColor::hoverBackground(), 1));
    painter.drawPath(panel);
    // The marker: a rounded bar beside the texts.
    QPainterPath marker;
    // Starts level with the title and ends 14 above the bottom: at height 76 it is 48 long, from
    // 14 to 62. The minimum of 17 is the title's height.
    marker.addRoundedRect(QRectF(kMarkerLeft, 14, kMarkerWidth, std::max(17.0, height() - 14.0 - 22.0 + 8.0)),
                          kMarkerWidth / 2.0, kMarkerWidth / 2.0);
    painter.fillPath(marker, m_look.indicatorColor);
    // Drawn last, over the normal border, so that the focus colour replaces it along the same
    // path.
    if (hasFocus()) {
        painter.setPen(QPen(NSColor::lightAccentBlue(), 1));
        painter.drawPath(panel);
    }
}
