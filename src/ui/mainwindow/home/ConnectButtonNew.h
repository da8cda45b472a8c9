#pragma once

#include "ui/kit/buttons/HoverableButton.h"
#include "ui/mainwindow/home/ConnectButtonLook.h"

#include <functional>

namespace linguaset {
class Localizer;
}

// The home tab's big button: one of five looks (title, title colour, background) and a hover
// background in the connect and disconnect looks. It only shows; the home tab decides the state
// and handles the click. While a forced update is pending it shows the update look and keeps
// the stored state.
class ConnectButtonNew : public HoverableButton
{
    Q_OBJECT

public:
    ConnectButtonNew(linguaset::Localizer &localizer, std::function<ConnectButtonLook::Facts()> facts,
                     QWidget *parent = nullptr);

    void setState(ConnectButtonStates state);
    ConnectButtonStates currentState() const { return m_currentState; }
    // The look on screen now.
    const ConnectButtonLook &look() const { return m_look; }
    // Re-applies the stored state (language change).
    void refresh();

    // The background as painted now.
    QColor backgroundColor() const;
    QColor borderColor() const;

    QSize sizeHint() const override;

protected:
    void highlightDidChange() override;
    // Return and Enter press the button as Space does.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const ConnectButtonLook &look);

    linguaset::Localizer &m_localizer;
    std::function<ConnectButtonLook::Facts()> m_facts;
    ConnectButtonStates m_currentState = ConnectButtonStates::connect;
    ConnectButtonLook m_look;
};
