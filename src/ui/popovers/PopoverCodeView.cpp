/*
 * Builds the panel shared by the code popovers and runs its busy and error states. A click on the
 * quit button or Return in the field reaches quitTap, which enters the busy state and then tells
 * the delegate; the answer comes back through calls such as showRefusal or showFailure, which end
 * that state. Subclasses insert their own widgets, supply errorText and call updateTexts from
 * their own constructors, as the base constructor cannot reach their overrides. resetFor prepares
 * the panel for an operation and gives the quit button its title.
 */
#include "ui/popovers/PopoverCodeView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/popovers/ConfirmationCodeFormatter.h"
#include "ui/popovers/PopoverSpinner.h"
#include "ui/popovers/PopoverStyle.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace popoverstyle;

namespace {

constexpr int kFieldHeight = 44;

// The entry field's frame: the default or the error border around the field.
class CodeFieldBackground : public QWidget
{
public:
    explicit CodeFieldBackground(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("enterCodeFieldBg"));
        setFixedHeight(kFieldHeight);
    }
    void setError(bool error)
    {
        // The state lives in a dynamic property that paintEvent reads back; changing it does not
        // repaint the widget, hence the update call.
        setProperty("errorState", error);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool error = property("errorState").toBool();
        // The field's focus shows on its frame (the caret alone is easy to miss).
        const QWidget *focus = QApplication::focusWidget();
        // The line edit inside holds the focus, not this frame, so the test looks for a focused
        // descendant. A disabled field is not drawn as focused.
        const bool focused = focus && isAncestorOf(focus) && focus->isEnabled();
        // An error wins over focus, so a refused field stays red while the user is in it.
        const QColor border = error ? NSColor::alertRed() : focused ? FocusRing::color() : fieldBorderColor();
        painter.setPen(QPen(border, error || focused ? 2 : 1));
        painter.setBrush(NSColor::fromHex(QStringLiteral("#F6F8FB")));
        // The inset is half the pen width, 1 for a pen of 2 and 0.5 for a pen of 1, which keeps
        // the whole stroke inside the widget instead of clipping its outer half.
        const qreal inset = error || focused ? 1 : 0.5;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
    }
};

} // namespace

PopoverCodeView::PopoverCodeView(linguaset::Localizer &localizer, int maxLength, const QString &objectName,
                                 QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(objectName);
    setFixedWidth(panelWidth);
    m_confirmationTitleField = titleLabel(this, QStringLiteral("confirmationTitleField"));
    m_confirmationDescriptionField = descriptionLabel(this, QStringLiteral("confirmationDescriptionField"));
    m_enterCodeLabelField = new QLabel(this);
    m_enterCodeLabelField->setObjectName(QStringLiteral("enterCodeLabelField"));
    m_enterCodeLabelField->setFont(FontConstants::interMedium(12));
    QPalette captionPalette = m_enterCodeLabelField->palette();
    captionPalette.setColor(QPalette::WindowText, descriptionColor());
    m_enterCodeLabelField->setPalette(captionPalette);

    auto *background = new CodeFieldBackground(this);
    m_enterCodeFieldBg = background;
    m_enterCodeField = new QLineEdit(background);
    m_enterCodeField->setObjectName(QStringLiteral("enterCodeField"));
    m_enterCodeField->setFrame(false);
    m_enterCodeField->setAlignment(Qt::AlignCenter);
    m_enterCodeField->setFont(FontConstants::interMedium(18));
    m_enterCodeField->setContextMenuPolicy(Qt::NoContextMenu);
    // The frame behind the field draws the focus itself, so the native macOS ring would be a
    // second one.
    m_enterCodeField->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = m_enterCodeField->palette();
    // A transparent base lets the fill painted by the frame show through the field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, titleColor());
    m_enterCodeField->setPalette(fieldPalette);
    m_formatter = new ConfirmationCodeFormatter(maxLength, m_enterCodeField);
    // No length cap on the field itself: it would cut a long paste instead of refusing it whole.
    m_enterCodeField->setValidator(m_formatter);
    m_enterCodeLabelField->setBuddy(m_enterCodeField);
    auto *fieldLayout = new QHBoxLayout(background);
    fieldLayout->setContentsMargins(12, 0, 12, 0);
    fieldLayout->addWidget(m_enterCodeField);

    m_errorField = errorLabel(this);
    m_quitButton = popoverstyle::confirmButton(this, QStringLiteral("quitButton"));
    m_quitButton->setMinimumWidth(106);
    m_cancelButton = popoverstyle::cancelButton(this);
    // As a child of the quit button the spinner moves and hides with it; it is in no layout, so
    // placeSpinner has to position it.
    m_spinner = new PopoverSpinner(m_quitButton);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(12);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_cancelButton);
    m_buttons->addWidget(m_quitButton);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_confirmationTitleField);
    m_layout->addSpacing(10);
    m_layout->addWidget(m_confirmationDescriptionField);
    m_layout->addSpacing(16);
    m_layout->addWidget(m_enterCodeLabelField);
    m_layout->addSpacing(6);
    m_layout->addWidget(background);
    m_layout->addSpacing(6);
    m_layout->addWidget(m_errorField);
    m_layout->addSpacing(16);
    m_layout->addLayout(m_buttons);
    // The error line keeps its room, so the buttons do not jump when it shows.
    QSizePolicy errorPolicy = m_errorField->sizePolicy();
    errorPolicy.setRetainSizeWhenHidden(true);
    m_errorField->setSizePolicy(errorPolicy);

    connect(m_quitButton, &QAbstractButton::clicked, this, &PopoverCodeView::quitTap);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &PopoverCodeView::cancelTap);
    // textEdited fires for the user's edits but not for clear or setText, so a field emptied by
    // code does not remove the error message.
    connect(m_enterCodeField, &QLineEdit::textEdited, this, [this] {
        if (isErrorShown())
            hideError();
    });
    // The filter catches Return in the field and the focus changes that the frame has to draw.
    m_enterCodeField->installEventFilter(this);
    setTabOrder(m_enterCodeField, m_cancelButton);
    setTabOrder(m_cancelButton, m_quitButton);
    setFocusProxy(m_enterCodeField);

    hideError();
    startObserveLocalization(m_localizer);
}

PopoverCodeView::~PopoverCodeView() = default;

void PopoverCodeView::insertAboveCaption(QWidget *widget)
{
    // The widget takes the caption's index and the gap goes right after it. In the layout as built
    // the caption is item 4, so a first widget lands at 4, its gap at 5 and the caption moves to
    // 6.
    const int index = m_layout->indexOf(m_enterCodeLabelField);
    m_layout->insertWidget(index, widget);
    m_layout->insertSpacing(index + 1, 16);
}

void PopoverCodeView::insertInQuitButtonPlace(QWidget *widget)
{
    // A hidden widget takes no room in the row, so this one fills the quit button's place only if
    // the two are not shown together.
    m_buttons->insertWidget(m_buttons->indexOf(m_quitButton) + 1, widget);
}

QString PopoverCodeView::enteredCode() const
{
    return m_enterCodeField->text();
}

bool PopoverCodeView::isErrorShown() const
{
    // isHidden asks about the line itself, so the answer is right even while the whole panel is
    // not on screen; isVisible would then be false.
    return !m_errorField->isHidden();
}

void PopoverCodeView::showError()
{
    stopLoading();
    static_cast<CodeFieldBackground *>(m_enterCodeFieldBg)->setError(true);
    m_errorField->setText(errorText());
    m_errorField->show();
}

void PopoverCodeView::showRefusal()
{
    showError();
    // Clearing after showError leaves the message standing, because a programmatic change does not
    // emit textEdited.
    m_enterCodeField->clear();
    // The field asks for focus only if its window is already the active one.
    if (window() && window()->isActiveWindow())
        m_enterCodeField->setFocus(Qt::OtherFocusReason);
}

void PopoverCodeView::selectEnteredCode()
{
    m_enterCodeField->selectAll();
}

void PopoverCodeView::showFailure(const QString &text)
{
    stopLoading();
    // The message uses the error line but the frame keeps its normal border, unlike in showError.
    // The next edit hides this text too.
    static_cast<CodeFieldBackground *>(m_enterCodeFieldBg)->setError(false);
    m_errorField->setText(text);
    m_errorField->show();
}

void PopoverCodeView::setConfirmBlocked(bool blocked)
{
    // Hiding the button also blocks Return, since quitTap gives up when the button is hidden.
    m_quitButton->setVisible(!blocked);
    m_enterCodeField->setEnabled(!blocked);
}

void PopoverCodeView::clearCodes()
{
    m_enterCodeField->clear();
}

void PopoverCodeView::hideError()
{
    static_cast<CodeFieldBackground *>(m_enterCodeFieldBg)->setError(false);
    m_errorField->hide();
}

void PopoverCodeView::startLoading()
{
    m_loading = true;
    m_spinner->startAnimation();
    m_spinner->show();
    m_quitButton->setEnabled(false);
    // The title must be saved before it is blanked for the spinner, or stopLoading would have
    // nothing to restore.
    m_quitButtonText = m_quitButton->text();
    m_quitButton->setTitle(QString(), Qt::white);
    placeSpinner();
}

// Can be called when nothing is loading: as long as no title has been saved, the button keeps the
// one it has.
void PopoverCodeView::stopLoading()
{
    m_loading = false;
    m_spinner->stopAnimation();
    m_quitButton->setEnabled(true);
    if (m_quitButtonText)
        m_quitButton->setTitle(*m_quitButtonText, Qt::white);
    m_spinner->hide();
}

void PopoverCodeView::quitTap()
{
    // Busy: a validation is out; a second one would use the code twice.
    if (m_loading || !isQuitTapAvailable() || m_quitButton->isHidden())
        return;
    // The busy state comes first, so a delegate that answers from within confirmed can end it; in
    // the reverse order the spinner would start after the answer and stay.
    startLoading();
    if (m_delegate)
        m_delegate->confirmed(m_quitButton);
}

void PopoverCodeView::cancelTap()
{
    stopLoading();
    if (m_delegate)
        m_delegate->cancelled(m_cancelButton);
}

void PopoverCodeView::updateTexts()
{
    m_enterCodeLabelField->setText(m_localizer.text(249));
    m_enterCodeField->setAccessibleName(m_localizer.text(249));
    m_cancelButton->setTitle(m_localizer.text(100), cancelTitleColor());
    m_cancelButton->setAccessibleName(m_cancelButton->text());
    m_quitButton->applyTitleStyle(Qt::white);
}

void PopoverCodeView::resetFor(int operation, const QString &title)
{
    // The saved title belongs to the previous operation. Dropping it keeps this stopLoading and
    // later ones from writing it over the title set below.
    m_quitButtonText.reset();
    stopLoading();
    setConfirmBlocked(false);
    m_enterCodeField->clear();
    hideError();
    m_confirmationTitleField->setText(title);
    m_quitButton->setTitle(confirmButtonTitle(operation, m_localizer), Qt::white);
    m_quitButton->setAccessibleName(m_quitButton->text());
    // Operation 0, quit, gets the red button; logout and uninstall get the blue one.
    m_quitButton->setLayerBackground(operation == 0 ? NSColor::alertRed() : NSColor::accentBlue(),
                                     buttonRadius);
}

void PopoverCodeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void PopoverCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor());
    painter.drawRoundedRect(QRectF(rect()), panelRadius, panelRadius);
}

bool PopoverCodeView::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events go to the field and not to the frame around it, so the frame is told to
    // repaint. The event itself still passes on.
    if (watched == m_enterCodeField &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_enterCodeFieldBg->update();
    if (watched == m_enterCodeField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            quitTap();
            // The key is consumed even when quitTap refuses, so neither the field nor a parent
            // acts on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PopoverCodeView::placeSpinner()
{
    // Coordinates are relative to the quit button: one 106 wide with a spinner 20 wide would give
    // x = 43.
    m_spinner->move((m_quitButton->width() - m_spinner->width()) / 2,
                    (m_quitButton->height() - m_spinner->height()) / 2);
}
