#include "ui/kit/views/ResetButtonView.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ApplicationResetAgentActions.h"

#include <QHBoxLayout>
#include <QThreadPool>

#include <atomic>

namespace {
std::atomic<ResetAgentActions *> s_actions{nullptr};
}

ResetButtonView::ResetButtonView(QWidget *parent) : XibView(parent), m_resetButton(new NSButtonWithHandCursor(view()))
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

void ResetButtonView::installActions(ResetAgentActions *actions)
{
    s_actions.store(actions);
}

ResetAgentActions &ResetButtonView::installedActions()
{
    static ApplicationResetAgentActions application;
    ResetAgentActions *installed = s_actions.load();
    return installed ? *installed : application;
}

void ResetButtonView::awakeFromNib()
{
    XibView::awakeFromNib();
    setupButton();
}

void ResetButtonView::setupButton()
{
    if (!m_resetButton)
        return;
    m_resetButton->setText(linguaset::Localizer::shared().text(LocalizationKey::resetAgentButtonTitle));
    m_resetButton->applyTitleStyle(NSColor::secondaryGray(), Qt::AlignHCenter);
}

void ResetButtonView::updateLocale()
{
    setupButton();
}

void ResetButtonView::doReset()
{
    ResetAgentActions *actions = &installedActions();
    QThreadPool::globalInstance()->start([actions] { actions->resetAgent(true); });
    actions->sendResetClickAnalytics(m_isPlacedInSettings ? ResetAgentActions::ClickOrigin::SupportTab
                                                          : ResetAgentActions::ClickOrigin::MainTab);
}
