/*
 * Runs the warning panel through its states: ready, loading, failed and service not answering.
 * configureFor sets up an operation, confirmTap switches to loading and tells the delegate, and
 * the host then reports back through showFailure or showServiceNotAnswering. While loading, the
 * confirm title is kept in m_confirmButtonText and a spinner takes its place; stopLoading undoes
 * this and starts every change to another state.
 */
#include "ui/popovers/PopoverWarningView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/NSTextField.h"
#include "ui/popovers/PopoverSpinner.h"
#include "ui/popovers/PopoverStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace popoverstyle;

PopoverWarningView::PopoverWarningView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("popoverWarningView"));
    setFixedWidth(panelWidth);
    m_warningTitleField = titleLabel(this, QStringLiteral("warningTitleField"));
    m_warningDescriptionField = descriptionLabel(this, QStringLiteral("warningDescriptionField"));
    m_errorField = errorLabel(this);
    m_errorField->hide();
    m_confirmButton = popoverstyle::confirmButton(this, QStringLiteral("confirmButton"));
    m_cancelButton = popoverstyle::cancelButton(this);
    // A child of the button and in no layout, so placeSpinner has to position it by hand.
    m_spinner = new PopoverSpinner(m_confirmButton);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->addWidget(m_warningTitleField);
    layout->addSpacing(10);
    layout->addWidget(m_warningDescriptionField);
    layout->addSpacing(8);
    layout->addWidget(m_errorField);
    layout->addSpacing(16);
    layout->addLayout(buttons);

    connect(m_confirmButton, &QAbstractButton::clicked, this, &PopoverWarningView::confirmTap);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &PopoverWarningView::cancelTap);
    setTabOrder(m_cancelButton, m_confirmButton);

    updateTexts();
    // No title has been saved yet, so this only hides the spinner and enables the button.
    stopLoading();
    startObserveLocalization(m_localizer);
}

PopoverWarningView::~PopoverWarningView() = default;

void PopoverWarningView::configure(const PopoverViewStateWrapper &state)
{
    if (state.kind == PopoverViewStateWrapper::Case::warning)
        configureFor(PopoverWarningViewState(state.operation));
}

// Clears what the previous prompt left behind before setting the new one. For logout, value 1, the
// title is key 209, the button is blue and 106 wide.
void PopoverWarningView::configureFor(PopoverWarningViewState state)
{
    stopLoading();
    // Must be cleared before updateTexts, which would otherwise write the not-answering texts and
    // label the other button Close.
    m_notAnswering = false;
    updateTexts();
    m_errorField->hide();
    setConfirmBlocked(false);
    m_warningTitleField->setText(PopoverWarningTexts::localizedTitle(state, m_localizer));
    NSTextField::setStyledText(m_warningDescriptionField,
                               PopoverWarningTexts::localizedDescription(state, m_localizer));
    m_confirmButton->setTitle(PopoverWarningTexts::confirmButtonTitle(state, m_localizer), Qt::white);
    m_confirmButton->setAccessibleName(m_confirmButton->text());
    m_confirmButton->setLayerBackground(PopoverWarningTexts::confirmButtonColor(state), buttonRadius);
    m_confirmButton->setFixedWidth(PopoverWarningTexts::confirmButtonWidth(state));
    // Drops the title saved for the earlier operation; otherwise the next stopLoading, for
    // instance from Cancel, would put it back on this prompt's button.
    m_confirmButtonText.reset();
}

void PopoverWarningView::showServiceNotAnswering()
{
    stopLoading();
    // Set before updateTexts, which picks its texts by this flag. It holds until the next
    // configureFor.
    m_notAnswering = true;
    m_errorField->hide();
    setConfirmBlocked(true);
    updateTexts();
}

// Must not run twice in a row: the second call would save the blank title, and stopLoading would
// have nothing to restore.
void PopoverWarningView::startLoading()
{
    m_loading = true;
    m_spinner->startAnimation();
    m_spinner->show();
    m_confirmButton->setEnabled(false);
    // Saved before the next line blanks it.
    m_confirmButtonText = m_confirmButton->text();
    m_confirmButton->setTitle(QString(), Qt::white);
    placeSpinner();
}

// May be called in any state; when no title was saved, the button keeps the one it has.
void PopoverWarningView::stopLoading()
{
    m_loading = false;
    m_spinner->stopAnimation();
    m_confirmButton->setEnabled(true);
    if (m_confirmButtonText)
        m_confirmButton->setTitle(*m_confirmButtonText, Qt::white);
    m_spinner->hide();
}

void PopoverWarningView::confirmTap()
{
    // The method can also be called directly, not only by a click, so it checks for itself that no
    // attempt is running.
    if (m_loading || !m_confirmButton->isEnabled())
        return;
    // Comes before the delegate call, so that a delegate that answers at once with showFailure has
    // the last word and the spinner does not stay on.
    startLoading();
    if (m_delegate)
        m_delegate->confirmed(m_confirmButton);
}

// Works during loading too, and puts the button back before the delegate hears of it.
void PopoverWarningView::cancelTap()
{
    stopLoading();
    if (m_delegate)
        m_delegate->cancelled(m_cancelButton);
}

// The confirm button gets its title back for another try. The message stays until configureFor or
// showServiceNotAnswering hides it.
void PopoverWarningView::showFailure(const QString &text)
{
    stopLoading();
    m_errorField->setText(text);
    m_errorField->show();
}

void PopoverWarningView::setConfirmBlocked(bool blocked)
{
    // Hides the button and does not disable it, because stopLoading enables it again and would
    // lift the block.
    m_confirmButton->setVisible(!blocked);
}

void PopoverWarningView::updateTexts()
{
    // Only in this state are title and description written here, so a locale change translates
    // them; otherwise configureFor sets them.
    if (m_notAnswering) {
        m_warningTitleField->setText(m_localizer.text(LocalizationKey::daemonConnectionFailedTitle));
        m_warningDescriptionField->setText(
            m_localizer.text(LocalizationKey::daemonRequestNotAnsweredSubtitle));
    }
    m_cancelButton->setTitle(m_localizer.text(m_notAnswering ? int(LocalizationKey::closeButton) : 100),
                             cancelTitleColor());
    m_cancelButton->setAccessibleName(m_cancelButton->text());
    m_confirmButton->applyTitleStyle(Qt::white);
}

void PopoverWarningView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void PopoverWarningView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColor());
    painter.drawRoundedRect(QRectF(rect()), panelRadius, panelRadius);
}

// Centres the spinner: on a button of 76 by 36 the spinner of 18 goes to 29, 9. startLoading calls
// this as well, since configureFor can change the button's width without resizing the panel.
void PopoverWarningView::placeSpinner()
{
    m_spinner->move((m_confirmButton->width() - m_spinner->width()) / 2,
                    (m_confirmButton->height() - m_spinner->height()) / 2);
}
