#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/XibView.h"

#include <QPointer>

class QLabel;

// One label asking how the connection's quality is; retitled when the language changes.
// It has no other behaviour: where it sits is up to the view that holds it.
class ConnectionQualityView : public XibView, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit ConnectionQualityView(linguaset::Localizer &localizer, QWidget *parent = nullptr);
    ~ConnectionQualityView() override;

    QLabel *connectionQualityLabel() const { return m_connectionQualityLabel; }

    void updateLocale() override;

protected:
    void awakeFromNib() override;
    virtual void setLocalizedText();

private:
    QPointer<QLabel> m_connectionQualityLabel;
};
