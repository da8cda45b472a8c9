/*
 * Declares a panel that is at once a widget, a popover a host can drive, and an observer of the
 * language. The host sets a delegate and shows the panel; a tap ends in one of the delegate's two
 * calls, with the button as sender.
 */
#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/popovers/PopoverView.h"

#include <QWidget>

class NSButtonWithHandCursor;
class QLabel;

namespace linguaset {
class Localizer;
}

// Asks whether to connect although the computer is on a network the organisation trusts.
class PopoverTrustedNetworkPopupView : public QWidget,
                                       public PopoverView,
                                       public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int horizontalButtonContentPadding = 12;
    // Used for both buttons, not only Connect.
    static constexpr qreal connectButtonCornerRadius = 4.0;

    explicit PopoverTrustedNetworkPopupView(linguaset::Localizer &localizer, QWidget *parent = nullptr);
    ~PopoverTrustedNetworkPopupView() override;

    PopoverViewDelegate *delegate() const override { return m_delegate; }
    // The panel does not own the delegate, which must outlive it or be replaced with null first.
    void setDelegate(PopoverViewDelegate *delegate) override { m_delegate = delegate; }
    // Nothing to configure: the host shows the panel as it is.
    void configure(const PopoverViewStateWrapper &) override {}

    void connectTapped();
    void closeTapped();
    void cancelTapped();
    void updateTexts();
    // The new language replaces the texts in place; no widget is rebuilt.
    void updateLocale() override { updateTexts(); }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    NSButtonWithHandCursor *closeButton() const { return m_closeButton; }
    NSButtonWithHandCursor *connectButton() const { return m_connectButton; }
    NSButtonWithHandCursor *cancelButton() const { return m_cancelButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    linguaset::Localizer &m_localizer;
    PopoverViewDelegate *m_delegate = nullptr;
    // These buttons and labels are created in the constructor as children of the panel, and Qt
    // deletes them with it.
    NSButtonWithHandCursor *m_closeButton;
    NSButtonWithHandCursor *m_connectButton;
    NSButtonWithHandCursor *m_cancelButton;
    QLabel *m_descriptionLabel;
    QLabel *m_titleLabel;
};
