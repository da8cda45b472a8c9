#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/popovers/PopoverView.h"

#include <QWidget>

class NSButtonWithHandCursor;
class QLabel;

namespace linguaset {
class Localizer;
}

// The application is up to date: which version runs, and OK to close.
class PopoverAppInfoView : public QWidget, public PopoverView, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    // versionText: "4.2.0.1375" (version, a full stop, build).
    PopoverAppInfoView(linguaset::Localizer &localizer, QString versionText, QWidget *parent = nullptr);
    ~PopoverAppInfoView() override;

    PopoverViewDelegate *delegate() const override { return m_delegate; }
    void setDelegate(PopoverViewDelegate *delegate) override { m_delegate = delegate; }
    // The host shows the panel as it is.
    void configure(const PopoverViewStateWrapper &state) override { Q_UNUSED(state); }

    void cancelTap();
    void updateTexts();
    void updateLocale() override { updateTexts(); }

    QLabel *upToDateField() const { return m_upToDateField; }
    QLabel *appVersionField() const { return m_appVersionField; }
    NSButtonWithHandCursor *okButton() const { return m_okButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    linguaset::Localizer &m_localizer;
    QString m_versionText;
    PopoverViewDelegate *m_delegate = nullptr;
    QLabel *m_upToDateField = nullptr;
    QLabel *m_appVersionField = nullptr;
    NSButtonWithHandCursor *m_okButton = nullptr;
};
