#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "services/updateservice/AutoUpdateState.h"

#include <QWidget>

class AppUpdateDelegate;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class Scheduler;
namespace linguaset {
class Localizer;
}

// The update window's last view: ready to restart into the new version, or a failed download or
// verification with Cancel only.
class UpdateConfirmView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    UpdateConfirmView(linguaset::Localizer &localizer, Scheduler &scheduler, QWidget *parent = nullptr);

    void setDelegate(AppUpdateDelegate *delegate) { m_delegate = delegate; }
    // The form is kept at once; the texts are filled on the main queue.
    void configureView(AutoUpdateState state);
    AutoUpdateState state() const { return m_state; }
    void updateLocale() override { configureView(m_state); }

    QLabel *viewTitleField() const { return m_viewTitleField; }
    QLabel *viewMessageField() const { return m_viewMessageField; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    // Where the cancel button starts from the left: 116 beside Restart, 26 alone.
    int cancelLeftConstraint() const { return m_cancelLeft; }

private:
    void fill(AutoUpdateState state);
    void onConfirm();

    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    AppUpdateDelegate *m_delegate = nullptr;
    AutoUpdateState m_state = AutoUpdateState::readyToInstallUpdate;
    int m_cancelLeft = 116;
    QSpacerItem *m_cancelLeftSpace = nullptr;
    QLabel *m_viewTitleField;
    QLabel *m_viewMessageField;
    QPushButton *m_cancelButton;
    QPushButton *m_confirmButton;
    QHBoxLayout *m_buttons;
};
