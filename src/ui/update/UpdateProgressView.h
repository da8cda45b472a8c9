/*
 * Declares the widget shown while an update downloads. The localizer and the scheduler come in by
 * reference and have to stay alive as long as the view uses them, while the delegate starts out
 * null and is set afterwards. A language change arrives through updateLocale, which runs the same
 * text refresh that callers can ask for directly.
 */
#pragma once

#include "platform/localization/UILocalizableObserver.h"

#include <QWidget>

class AppUpdateDelegate;
class QLabel;
class QPushButton;
class Scheduler;
class UpdateProgressIndicator;
namespace linguaset {
class Localizer;
}

// The update window's download view: a title, the progress bar, a caption and Cancel.
class UpdateProgressView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    UpdateProgressView(linguaset::Localizer &localizer, Scheduler &scheduler, QWidget *parent = nullptr);

    // Stores the bare pointer without tracking the delegate's lifetime, so pass null before the
    // delegate is destroyed.
    void setDelegate(AppUpdateDelegate *delegate) { m_delegate = delegate; }
    // 0 to 100, set on the main queue.
    void setProgress(double value);
    void updateTexts();
    void updateLocale() override { updateTexts(); }

    UpdateProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    QLabel *downloadingUpdateTitle() const { return m_downloadingUpdateTitle; }
    QLabel *downloadProgressCaption() const { return m_downloadProgressCaption; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    AppUpdateDelegate *m_delegate = nullptr;
    QLabel *m_downloadingUpdateTitle;
    UpdateProgressIndicator *m_progressIndicator;
    QLabel *m_downloadProgressCaption;
    QPushButton *m_cancelButton;
};
