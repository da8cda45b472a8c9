#pragma once

#include "services/notifications/QAUINotificationParameters.h"
#include "ui/quickaccess/QAUIStackMemberView.h"

class QLabel;

// One banner of the signed-out quick-access window: a title and, when there is one, a description
// under it. Texts are shown as typed (no markup) and wrap. Its alpha can fade.
class QAUINotificationView : public QAUIStackMemberView
{
    Q_OBJECT

public:
    explicit QAUINotificationView(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }

    void configure(const QString &title, const std::optional<QString> &description);
    void configure(const QAUINotificationParameters &parameters)
    {
        configure(parameters.title, parameters.description);
    }

    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_titleLabel;
    QLabel *m_descriptionLabel;
    double m_alpha = 1.0;
};
