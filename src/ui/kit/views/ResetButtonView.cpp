/*
 * Puts one button into the content view and turns its click into two calls on the shared actions:
 * the reset on a pool thread, the click event on the calling thread. Title and style come from
 * setupButton(), which runs when the view awakes and again on a language change.
 */
#include "ui/kit/views/ResetButtonView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/NSColor.h"

#include <QHBoxLayout>
#include <QThreadPool>

ResetButtonView::ResetButtonView(std::shared_ptr<ResetAgentActions> actions, linguaset::Localizer &localizer,
                                 QWidget *parent)
    : XibView(localizer, parent), m_actions(std::move(actions)),
      m_resetButton(new NSButtonWithHandCursor(view()))
{
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    auto *layout = new QHBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_resetButton);
    connect(m_resetButton, &QAbstractButton::clicked, this, &ResetButtonView::doReset);
    // Built in code: the content is there now, so it awakes now.
    ensurePolished();
}

ResetButtonView::~ResetButtonView() = default;

void ResetButtonView::awakeFromNib()
{
    XibView::awakeFromNib();
    setupButton();
}

void ResetButtonView::setupButton()
{
    // The pointer is a QPointer: it reads null once the button is deleted, for example after
    // setView() replaced the content that owns it.
    if (!m_resetButton)
        return;
    m_resetButton->setText(localizer()->text(LocalizationKey::resetAgentButtonTitle));
    m_resetButton->applyTitleStyle(NSColor::secondaryGray(), Qt::AlignHCenter);
}

void ResetButtonView::updateLocale()
{
    setupButton();
}

void ResetButtonView::doReset()
{
    const std::shared_ptr<ResetAgentActions> actions = m_actions;
    if (!actions)
        return;
    // The lambda holds its own shared_ptr, so the actions stay alive if this view is destroyed
    // while the reset still runs.
    QThreadPool::globalInstance()->start([actions] { actions->resetAgent(true); });
    actions->sendResetClickAnalytics(m_isPlacedInSettings ? ResetAgentActions::ClickOrigin::SupportTab
                                                          : ResetAgentActions::ClickOrigin::MainTab);
}
