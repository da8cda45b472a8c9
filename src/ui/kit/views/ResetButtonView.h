#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ResetAgentActions.h"
#include "ui/kit/views/XibView.h"

#include <QPointer>

class NSButtonWithHandCursor;

// One grey button that resets the agent and the daemon; the application then quits.
// Where it sits (isPlacedInSettings) decides the analytics event of a click.
class ResetButtonView : public XibView, public linguaset::UILocalizableObserver
{
    Q_OBJECT
    Q_PROPERTY(bool isPlacedInSettings READ isPlacedInSettings WRITE setPlacedInSettings)

public:
    explicit ResetButtonView(QWidget *parent = nullptr);
    ~ResetButtonView() override;

    NSButtonWithHandCursor *resetButton() const { return m_resetButton; }

    bool isPlacedInSettings() const { return m_isPlacedInSettings; }
    void setPlacedInSettings(bool placed) { m_isPlacedInSettings = placed; }

    // Replaces the application's reset and analytics operations (not owned; nullptr: the
    // application's own again).
    static void installActions(ResetAgentActions *actions);
    // The installed operations, else the application's (ApplicationResetAgentActions).
    static ResetAgentActions &installedActions();

    void updateLocale() override;

public Q_SLOTS:
    // The button's action: schedules the reset on a worker thread, then sends the click event.
    virtual void doReset();

protected:
    void awakeFromNib() override;
    virtual void setupButton();

private:
    QPointer<NSButtonWithHandCursor> m_resetButton;
    bool m_isPlacedInSettings = true;
};
