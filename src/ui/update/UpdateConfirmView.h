#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "services/updateservice/AUDownloaderState.h"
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
    // The form is kept at once; the texts are filled on the main queue. A failed download tells
    // a refused (not secure) link apart from a failure that a retry may mend.
    void configureView(AutoUpdateState state, AUDownloadFailure failure = AUDownloadFailure::none);
    AutoUpdateState state() const { return m_state; }
    void updateLocale() override { configureView(m_state, m_failure); }

    QLabel *viewTitleField() const { return m_viewTitleField; }
    QLabel *viewMessageField() const { return m_viewMessageField; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    // Where the cancel button starts from the left: 116 beside Restart, 26 alone.
    int cancelLeftConstraint() const { return m_cancelLeft; }

private:
    void fill(AutoUpdateState state, AUDownloadFailure failure);
    void onConfirm();

    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    AppUpdateDelegate *m_delegate = nullptr;
    AutoUpdateState m_state = AutoUpdateState::readyToInstallUpdate;
    AUDownloadFailure m_failure = AUDownloadFailure::none;
    int m_cancelLeft = 116;
    QSpacerItem *m_cancelLeftSpace = nullptr;
    QLabel *m_viewTitleField;
    QLabel *m_viewMessageField;
    QPushButton *m_cancelButton;
    QPushButton *m_confirmButton;
    QHBoxLayout *m_buttons;
};
