/*
 * Fills one reusable page for three outcomes: ready to restart, download failed and verification
 * failed. configureView keeps the state and reason at once and schedules fill, which sets texts,
 * colour, button visibility and the left gap together. A change of language goes through
 * configureView again with the kept values. The confirm button asks UpdateStatePresentation what
 * the kept state means and passes the result to the delegate, while Cancel goes to it directly.
 */
#include "ui/update/UpdateConfirmView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/assets/ColorResource.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/NSColor.h"
#include "ui/update/AppUpdateDelegate.h"
#include "ui/update/UpdateStatePresentation.h"
#include "ui/update/UpdateWindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Title and message of one failure, kept together so that fill can pick both with a single choice.
struct FailureTexts
{
    QString title;
    QString message;
};

// Read once per process, the first time they are needed.
const FailureTexts &downloadFailedTexts(linguaset::Localizer &localizer)
{
    static const FailureTexts texts{localizer.text(LocalizationKey::autoUpdateDownloadFailedTitle),
                                    localizer.text(LocalizationKey::autoUpdateDownloadFailedMsg)};
    return texts;
}

const FailureTexts &verificationFailedTexts(linguaset::Localizer &localizer)
{
    static const FailureTexts texts{localizer.text(LocalizationKey::autoUpdateVerificationFailedTitle),
                                    localizer.text(LocalizationKey::autoUpdateVerificationFailedMsg)};
    return texts;
}

// Starts from the label's own palette and replaces only the text colour, so the other roles keep
// what the styling gave them.
void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

UpdateConfirmView::UpdateConfirmView(linguaset::Localizer &localizer, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_scheduler(scheduler), m_viewTitleField(new QLabel(this)),
      m_viewMessageField(new QLabel(this)), m_cancelButton(new QPushButton(this)),
      m_confirmButton(new QPushButton(this)), m_buttons(new QHBoxLayout)
{
    setObjectName(QStringLiteral("updateConfirmView"));
    m_viewTitleField->setObjectName(QStringLiteral("viewTitleField"));
    m_viewMessageField->setObjectName(QStringLiteral("viewMessageField"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    FocusRing::attach(m_cancelButton);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    FocusRing::attach(m_confirmButton);
    updatestyle::styleTitle(m_viewTitleField);
    updatestyle::styleMessage(m_viewMessageField);
    updatestyle::styleSecondary(m_cancelButton);
    updatestyle::stylePrimary(m_confirmButton);
    m_confirmButton->setDefault(true);

    // The cancel button sits m_cancelLeft from the left edge, the confirm button beside it.
    m_buttons->setSpacing(0);
    // Kept as a member because fill resizes it later; once added, the layout owns it. The first
    // width is the default of m_cancelLeft, 116, which suits the two-button form.
    m_cancelLeftSpace = new QSpacerItem(m_cancelLeft, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_buttons->addSpacerItem(m_cancelLeftSpace);
    m_buttons->addWidget(m_cancelButton);
    m_buttons->addSpacing(12);
    m_buttons->addWidget(m_confirmButton);
    m_buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_viewTitleField);
    layout->addWidget(m_viewMessageField);
    layout->addStretch(1);
    layout->addLayout(m_buttons);
    // Qt's default tab order follows creation, which would put Cancel first; this puts the main
    // button ahead of it.
    setTabOrder(m_confirmButton, m_cancelButton);

    // The delegate is tested at click time, since the window sets it after construction and clears
    // it on its way out.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->onCancelTap();
    });
    connect(m_confirmButton, &QPushButton::clicked, this, &UpdateConfirmView::onConfirm);
    startObserveLocalization(m_localizer);
}

// The members are set right away, so state(), onConfirm and updateLocale work with the new values
// before the texts change. The lambda carries its own copies, so each scheduled fill matches the
// call that made it.
void UpdateConfirmView::configureView(AutoUpdateState state, AUDownloadFailure failure)
{
    m_state = state;
    m_failure = failure;
    QPointer<UpdateConfirmView> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak, state, failure] {
        if (!weak) {
            logweave::uiLogger().info(QStringLiteral("UpdateConfirmView is nil"));
            return;
        }
        weak->fill(state, failure);
    });
}

// Since the page is reused, each handled form must set everything another may have changed: both
// texts, the title colour, the visibility of both buttons and the gap.
void UpdateConfirmView::fill(AutoUpdateState state, AUDownloadFailure failure)
{
    updatestyle::setButtonTitle(m_cancelButton, m_localizer.text(LocalizationKey::cancelButtonTitle));
    switch (state) {
    case AutoUpdateState::readyToInstallUpdate:
        m_viewTitleField->setText(m_localizer.text(LocalizationKey::autoUpdateReadyToInstallTitle));
        // Puts the normal colour back after a failure may have turned the title red.
        setColor(m_viewTitleField, ColorResource::textColor().color());
        m_viewMessageField->setText(m_localizer.text(LocalizationKey::autoUpdateReadyToInstallMsg));
        updatestyle::setButtonTitle(m_confirmButton,
                                    m_localizer.text(LocalizationKey::autoUpdateRestartButton));
        m_cancelButton->show();
        m_confirmButton->show();
        m_cancelLeft = 116;
        break;
    case AutoUpdateState::failedToDownloadUpdate:
    case AutoUpdateState::failedToVerifyUpdate: {
        // The reason affects only the message. A failed download with insecureLink keeps the
        // download title but gets the insecure-link text; with another reason it gets the usual
        // message. A failed verification ignores the reason.
        const FailureTexts &texts = state == AutoUpdateState::failedToDownloadUpdate
                                        ? downloadFailedTexts(m_localizer)
                                        : verificationFailedTexts(m_localizer);
        m_viewTitleField->setText(texts.title);
        setColor(m_viewTitleField, NSColor::alertRed());
        // A refused link fails the same way again: no promise of a retry.
        m_viewMessageField->setText(state == AutoUpdateState::failedToDownloadUpdate &&
                                            failure == AUDownloadFailure::insecureLink
                                        ? m_localizer.text(LocalizationKey::autoUpdateInsecureLinkMsg)
                                        : texts.message);
        // With no confirm button, Cancel stands alone and its gap drops from 116 to 26.
        m_confirmButton->hide();
        m_cancelButton->show();
        m_cancelLeft = 26;
        break;
    }
    // Other states leave the texts, buttons and gap of the last form as they are; only the Cancel
    // title has been refreshed by then.
    default:
        return;
    }
    // Changing a spacer does not tell its layout. Without the invalidate() below, the row could
    // keep its cached geometry and leave Cancel at the old position.
    m_cancelLeftSpace->changeSize(m_cancelLeft, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_buttons->invalidate();
    // Copied after the switch, so that screen readers get the texts now shown.
    m_viewTitleField->setAccessibleName(m_viewTitleField->text());
    m_viewMessageField->setAccessibleName(m_viewMessageField->text());
}

void UpdateConfirmView::onConfirm()
{
    if (!m_delegate)
        return;
    // Decides by m_state, not by the button's title, so the action follows the last configureView
    // call.
    switch (UpdateStatePresentation::confirmAction(m_state)) {
    case UpdateStatePresentation::ConfirmAction::restart:
        m_delegate->onRestartAppTap();
        return;
    case UpdateStatePresentation::ConfirmAction::tryAgain:
        m_delegate->onTryAgainTap();
        return;
    case UpdateStatePresentation::ConfirmAction::none:
        return;
    }
}
