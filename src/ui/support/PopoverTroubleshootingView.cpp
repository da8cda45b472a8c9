/*
 * Draws a rounded white panel and dresses it for the current troubleshooting state. configure()
 * stores the state and the local-logs flag, and apply() turns them into texts, button looks and
 * loader visibility with the help of TroubleshootingTexts and TroubleshootingButtons. A language
 * change runs apply() again on the stored values. Clicks leave as signals and change nothing in
 * the panel itself, so a new state comes only through configure().
 */
#include "ui/support/PopoverTroubleshootingView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kTroubleshootingMargin = 24;
constexpr int kTroubleshootingButtonHeight = 36;
// Half of the button height of 36, which makes the button ends full half circles.
constexpr qreal kButtonRadius = 18;
// This and the next two constants are text numbers for the localizer, not sizes like those above.
constexpr int kTroubleshootingCloseButton = 9;
constexpr int kCancelButtonTitle = 100;
constexpr int kOpenFolderButtonTitle = 342;

QColor grayColor()
{
    return NSColor::fromHex(QStringLiteral("#5F678E"));
}

// Changes one role in a copy of the widget's palette and sets the copy back, so the other colours
// stay as they were.
void setWindowTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

NSButtonWithHandCursor *makeButton(QWidget *parent, const QString &name)
{
    auto *button = new NSButtonWithHandCursor(parent);
    button->setObjectName(name);
    button->setFont(FontConstants::interMedium(14));
    button->setFixedHeight(kTroubleshootingButtonHeight);
    button->setMinimumWidth(96);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Sets everything about a button that depends on the state or the language. It runs on every
// apply(), so a button can turn from a red action into a grey Close and back.
void styleButton(NSButtonWithHandCursor *button, const QString &title, const QColor &titleColor,
                 const QColor &fill)
{
    button->setTitle(title, titleColor);
    button->setAccessibleName(title);
    button->setLayerBackground(fill, kButtonRadius);
    // The width follows the title, with 40 pixels of padding and a floor of 96: a title 50 wide
    // gives 90 and so 96, one 80 wide gives 120. It is measured in the button's own font, so
    // makeButton() must have set that font before.
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(title);
    button->setFixedWidth(std::max(96, textWidth + 40));
}

} // namespace

PopoverTroubleshootingView::PopoverTroubleshootingView(linguaset::Localizer &localizer,
                                                       QString supportContact, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_supportContact(std::move(supportContact))
{
    setObjectName(QStringLiteral("popoverTroubleshootingView"));
    setFixedWidth(panelWidth);
    setAttribute(Qt::WA_TranslucentBackground);

    m_warningTitleField = new QLabel(this);
    m_warningTitleField->setObjectName(QStringLiteral("warningTitleField"));
    m_warningTitleField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 18));
    m_warningTitleField->setWordWrap(true);
    setWindowTextColor(m_warningTitleField, NSColor::appBackground());

    m_warningDescriptionField = new QLabel(this);
    m_warningDescriptionField->setObjectName(QStringLiteral("warningDescriptionField"));
    m_warningDescriptionField->setFont(FontConstants::interRegular(14));
    m_warningDescriptionField->setWordWrap(true);
    m_warningDescriptionField->setTextFormat(Qt::PlainText);
    m_warningDescriptionField->setTextInteractionFlags(Qt::NoTextInteraction);
    setWindowTextColor(m_warningDescriptionField, NSColor::fromHex(QStringLiteral("#4A5270")));

    m_loaderAnimationView = new ZQAnimationView(this);
    m_loaderAnimationView->setObjectName(QStringLiteral("loaderAnimationView"));
    m_loaderAnimationView->setFixedSize(48, 48);
    m_loaderAnimationView->setAnimation(QStringLiteral("loader"));
    m_loaderAnimationView->hide();

    // The buttons sit in a widget of their own so that the whole row, with its top margin of 12,
    // can disappear at once.
    m_buttonRow = new QWidget(this);
    m_confirmButton = makeButton(m_buttonRow, QStringLiteral("confirmButton"));
    m_cancelButton = makeButton(m_buttonRow, QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kTroubleshootingMargin, kTroubleshootingMargin, kTroubleshootingMargin,
                               kTroubleshootingMargin);
    layout->setSpacing(0);
    layout->addWidget(m_warningTitleField);
    layout->addSpacing(10);
    layout->addWidget(m_warningDescriptionField);
    layout->addSpacing(12);
    layout->addWidget(m_loaderAnimationView, 0, Qt::AlignHCenter);
    layout->addWidget(m_buttonRow);
    // The confirm button is created first and would get the focus first; this makes Tab follow the
    // visual order, with cancel on the left.
    setTabOrder(m_cancelButton, m_confirmButton);

    // The text is read at the moment of the click, so the label sent matches the state and
    // language the user saw.
    connect(m_confirmButton, &QAbstractButton::clicked, this,
            [this] { Q_EMIT confirmTapped(m_confirmButton->text()); });
    connect(m_cancelButton, &QAbstractButton::clicked, this,
            [this] { Q_EMIT cancelTapped(m_cancelButton->text()); });
    // No state is set yet, so a language change before the first configure() ends in apply()
    // without effect.
    startObserveLocalization(m_localizer);
}

void PopoverTroubleshootingView::configure(const PopoverTroubleshootingViewState &state, bool localLogs)
{
    m_state = state;
    m_localLogs = localLogs;
    apply();
}

void PopoverTroubleshootingView::apply()
{
    if (!m_state)
        return;
    const PopoverTroubleshootingViewState &state = *m_state;
    m_warningTitleField->setText(TroubleshootingTexts::title(state, m_localizer));
    m_warningDescriptionField->setText(
        TroubleshootingTexts::description(state, m_supportContact, m_localizer));

    // The button rules live outside the widget; from here on apply() only translates the result
    // into titles, colours and visibility.
    const TroubleshootingButtons look = TroubleshootingButtons::forState(state, m_localLogs);
    const QColor closeFill = NSColor::fromHex(QStringLiteral("#EDF0F5"));
    // The confirm button is either a neutral Close or the red action of the state; its meaning
    // changes while its signal stays the same.
    if (look.confirmIsClose)
        styleButton(m_confirmButton, m_localizer.text(kTroubleshootingCloseButton), grayColor(), closeFill);
    else
        styleButton(m_confirmButton, TroubleshootingTexts::confirmButtonTitle(state, m_localizer), Qt::white,
                    NSColor::alertRed());
    switch (look.cancelLook) {
    case TroubleshootingButtons::CancelLook::cancel:
        styleButton(m_cancelButton, m_localizer.text(kCancelButtonTitle), grayColor(), closeFill);
        break;
    case TroubleshootingButtons::CancelLook::close:
        styleButton(m_cancelButton, m_localizer.text(kTroubleshootingCloseButton), grayColor(), closeFill);
        break;
    case TroubleshootingButtons::CancelLook::openFolder:
        styleButton(m_cancelButton, m_localizer.text(kOpenFolderButtonTitle), Qt::white,
                    NSColor::accentBlue());
        break;
    }
    // Each button gets an explicit value on every pass, so nothing is left over from the previous
    // state.
    m_confirmButton->setVisible(look.confirmVisible);
    m_cancelButton->setVisible(look.cancelVisible);
    // The flags are used rather than the buttons' isVisible(), which is false whenever a parent is
    // hidden. While local logs are being collected both flags are false, and the row goes away to
    // leave only the loader.
    m_buttonRow->setVisible(look.confirmVisible || look.cancelVisible);
    if (look.loaderVisible) {
        m_loaderAnimationView->show();
        m_loaderAnimationView->play();
    } else {
        // The animation is stopped as well as hidden, so it isn't left playing behind an invisible
        // widget.
        m_loaderAnimationView->stop(false);
        m_loaderAnimationView->hide();
    }
}

void PopoverTroubleshootingView::updateLocale()
{
    // Every text of the state follows the language, the buttons included.
    apply();
}

void PopoverTroubleshootingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A pen 1 pixel wide is centred on its path, so the inset of half a pixel keeps the border
    // within the widget: at a width of 380 the path runs from 0.5 to 379.5. The corners outside
    // the path stay unpainted and, with the translucent background, see-through.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Filling comes before stroking, otherwise the white would cover the inner half of the border.
    painter.fillPath(path, Qt::white);
    painter.setPen(QPen(NSColor::fromHex(QStringLiteral("#C9CFDC")), 1));
    painter.drawPath(path);
}
