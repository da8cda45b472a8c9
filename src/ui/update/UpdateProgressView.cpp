/*
 * Lays out the download page: title, bar, and a caption beside Cancel. Progress values reach the
 * bar through the scheduler, and the Cancel click goes to the delegate if one is set. The texts
 * are set apart from the layout, in updateTexts, so they can be renewed without rebuilding the
 * page.
 */
#include "ui/update/UpdateProgressView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/update/AppUpdateDelegate.h"
#include "ui/update/UpdateProgressIndicator.h"
#include "ui/update/UpdateWindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

UpdateProgressView::UpdateProgressView(linguaset::Localizer &localizer, Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_scheduler(scheduler),
      m_downloadingUpdateTitle(new QLabel(this)), m_progressIndicator(new UpdateProgressIndicator(this)),
      m_downloadProgressCaption(new QLabel(this)), m_cancelButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("updateProgressView"));
    m_downloadingUpdateTitle->setObjectName(QStringLiteral("downloadingUpdateTitle"));
    m_downloadProgressCaption->setObjectName(QStringLiteral("downloadProgressButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    FocusRing::attach(m_cancelButton);
    updatestyle::styleTitle(m_downloadingUpdateTitle);
    updatestyle::styleMessage(m_downloadProgressCaption);
    updatestyle::styleSecondary(m_cancelButton);

    auto *buttons = new QHBoxLayout;
    // The stretch gives the caption all spare width and so pushes Cancel to the right edge.
    buttons->addWidget(m_downloadProgressCaption, 1);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_downloadingUpdateTitle);
    layout->addStretch(1);
    layout->addWidget(m_progressIndicator);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->onCancelTap();
    });
    // The labels and the button have no text until this call.
    updateTexts();
    startObserveLocalization(m_localizer);
}

// Expects the bar's scale, where 40 fills two fifths, not a fraction of 1. The bar changes when
// the scheduler runs the work, and nothing happens if the view is gone by then.
void UpdateProgressView::setProgress(double value)
{
    QPointer<UpdateProgressView> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak, value] {
        if (weak)
            weak->m_progressIndicator->setValue(value);
    });
}

void UpdateProgressView::updateTexts()
{
    updatestyle::setButtonTitle(m_cancelButton, m_localizer.text(LocalizationKey::cancelButtonTitle));
    m_downloadingUpdateTitle->setText(m_localizer.text(LocalizationKey::downloadingUpdateTitle));
    m_downloadProgressCaption->setText(m_localizer.text(LocalizationKey::downloadingUpdateButtonTitle));
}
