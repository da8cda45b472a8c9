#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ResetAgentActions.h"
#include "ui/kit/views/XibView.h"

#include <QPointer>

#include <memory>

class NSButtonWithHandCursor;

// One grey button that resets the agent and the daemon; the application then quits.
// Where it sits (isPlacedInSettings) decides the analytics event of a click.
class ResetButtonView : public XibView, public linguaset::UILocalizableObserver
{
    Q_OBJECT
    Q_PROPERTY(bool isPlacedInSettings READ isPlacedInSettings WRITE setPlacedInSettings)

public:
    // actions: the reset and its click event, given by the host (none: the click does nothing);
    // the button's title in the localizer's language.
    ResetButtonView(std::shared_ptr<ResetAgentActions> actions, linguaset::Localizer &localizer,
                    QWidget *parent = nullptr);
    ~ResetButtonView() override;

    NSButtonWithHandCursor *resetButton() const { return m_resetButton; }

    bool isPlacedInSettings() const { return m_isPlacedInSettings; }
    void setPlacedInSettings(bool placed) { m_isPlacedInSettings = placed; }

    void updateLocale() override;

public Q_SLOTS:
    // The button's action: schedules the reset on a worker thread, then sends the click event.
    virtual void doReset();

protected:
    void awakeFromNib() override;
    virtual void setupButton();

private:
    std::shared_ptr<ResetAgentActions> m_actions;
    QPointer<NSButtonWithHandCursor> m_resetButton;
    bool m_isPlacedInSettings = true;
};
