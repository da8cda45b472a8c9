#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/quickaccess/QAUISectionContext.h"
#include "ui/quickaccess/QAUIStackMemberView.h"
#include "ui/quickaccess/signedout/QAUILogOutViewState.h"

#include <QPointer>

class HoverableBgButton;
class QLabel;
class ResetButtonView;
namespace appnav {
class SignInDelegate;
}
class SquaresLoader;

// The private-access block of the tenant-awareness signed-out view: title, a description that
// follows the sign-in progress, the sign-in button, the squares loader while a sign-in runs and
// the reset-agent control once it took too long. Its height follows the progress state.
class QAUIStatusLogOutSWGView : public QAUIStackMemberView,
                                public QAUIStackMemberDelegate,
                                public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit QAUIStatusLogOutSWGView(QAUISectionContext &context, QWidget *parent = nullptr);
    ~QAUIStatusLogOutSWGView() override;

    QLabel *privateAccessTitle() const { return m_privateAccessTitle; }
    QLabel *privateAccessDescription() const { return m_privateAccessDescription; }
    HoverableBgButton *signInButton() const { return m_signInButton; }
    ResetButtonView *resetAgentButton() const { return m_resetAgentButton; }
    SquaresLoader *squaresLoaderView() const { return m_squaresLoaderView; }

    appnav::SignInDelegate *signInDelegate() const { return m_signInDelegate; }
    void setSignInDelegate(appnav::SignInDelegate *delegate) { m_signInDelegate = delegate; }

    QAUILogOutProgress &progress() { return m_progress; }
    QAUILogOutViewState logoutViewState() const { return m_progress.state(); }
    void setLogoutViewState(QAUILogOutViewState state) { m_progress.setState(state); }

    void signInTap();
    // In the reset offer: the reset control and the height follow the daemon's switch again.
    void applySettings();
    // The reset offer's height in state reset, else the normal height.
    int contentHeight() const override;
    void updateLocale() override;

private:
    void setupTexts();
    void applyLogoutViewState(QAUILogOutViewState state);
    void updateHeight();
    bool isResetAgentHidden() const;

    QAUISectionContext &m_context;
    QLabel *m_privateAccessTitle;
    QLabel *m_privateAccessDescription;
    HoverableBgButton *m_signInButton;
    ResetButtonView *m_resetAgentButton;
    SquaresLoader *m_squaresLoaderView;
    appnav::SignInDelegate *m_signInDelegate = nullptr;
    QAUILogOutProgress m_progress;
    quint64 m_settingsObserver = 0;
};
