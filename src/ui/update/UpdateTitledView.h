/*
 * Declares a view that puts one question to the user and passes the answer on to a delegate.
 */
#pragma once

#include <QWidget>

class AppUpdateDelegate;
class QLabel;
class QPushButton;
namespace linguaset {
class Localizer;
}

// The update window's question: the application's icon, the offer and Install / Cancel.
class UpdateTitledView : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateTitledView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    // Not owned. While it is null, button clicks do nothing.
    void setDelegate(AppUpdateDelegate *delegate) { m_delegate = delegate; }
    // Reads the button titles from the localizer on each call, so call it again with a translated
    // message after a language change.
    void configure(const QString &message);

    QLabel *updateMessageField() const { return m_updateMessageField; }
    QPushButton *installButton() const { return m_installButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    linguaset::Localizer &m_localizer;
    AppUpdateDelegate *m_delegate = nullptr;
    QLabel *m_appIconImage;
    QLabel *m_updateMessageField;
    QPushButton *m_installButton;
    QPushButton *m_cancelButton;
};
