#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/support/PopoverTroubleshootingViewState.h"

#include <QWidget>

#include <optional>

class NSButtonWithHandCursor;
class QLabel;
class ZQAnimationView;

namespace linguaset {
class Localizer;
}

// The troubleshooting panel: title, description, a loader while collecting, and the buttons of
// the state (see TroubleshootingButtons). Its two buttons only report; the host acts.
class PopoverTroubleshootingView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 380;

    // supportContact: named by the failure text.
    PopoverTroubleshootingView(linguaset::Localizer &localizer, QString supportContact,
                               QWidget *parent = nullptr);

    void configure(const PopoverTroubleshootingViewState &state, bool localLogs);
    std::optional<PopoverTroubleshootingViewState> popoverState() const { return m_state; }

    QLabel *warningTitleField() const { return m_warningTitleField; }
    QLabel *warningDescriptionField() const { return m_warningDescriptionField; }
    NSButtonWithHandCursor *confirmButton() const { return m_confirmButton; }
    NSButtonWithHandCursor *cancelButton() const { return m_cancelButton; }
    ZQAnimationView *loaderAnimationView() const { return m_loaderAnimationView; }

    void updateLocale() override;

Q_SIGNALS:
    // The button's title is the label of the analytics.
    void confirmTapped(const QString &label);
    void cancelTapped(const QString &label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    linguaset::Localizer &m_localizer;
    QString m_supportContact;
    QLabel *m_warningTitleField;
    QLabel *m_warningDescriptionField;
    ZQAnimationView *m_loaderAnimationView;
    QWidget *m_buttonRow;
    NSButtonWithHandCursor *m_confirmButton;
    NSButtonWithHandCursor *m_cancelButton;
    std::optional<PopoverTroubleshootingViewState> m_state;
    bool m_localLogs = false;
};
