#pragma once

#include <QObject>
#include <QPointer>

class PopoverTroubleshootingView;
class QWidget;
class TroubleshootingFlow;

namespace linguaset {
class Localizer;
}

// Shows the troubleshooting panel as a frameless window-modal dialog over a window and ties it to
// the flow: the panel follows the flow's state, its buttons go to the flow, Esc cancels, Return
// presses the first shown button, and the dialog closes when the flow asks. Main thread.
class TroubleshootingPopover : public QObject
{
    Q_OBJECT

public:
    TroubleshootingPopover(TroubleshootingFlow &flow, linguaset::Localizer &localizer, QString supportContact,
                           QObject *parent = nullptr);
    ~TroubleshootingPopover() override;

    // Over window (centred on it); false when it is shown already or there is no window.
    bool present(QWidget *window);
    // Hides the dialog and leaves the flow's run going (its tab was left, or a click on its
    // background dismissed it).
    void hide();
    bool isPresented() const;
    // The window it is shown over; none when hidden.
    QWidget *presentingWindow() const;
    void bringToFront();

    QWidget *dialog() const;
    PopoverTroubleshootingView *panel() const { return m_panel; }

private:
    class Dialog;
    void ensureDialog(QWidget *window);
    void configurePanel();
    void hideDialog();

    TroubleshootingFlow &m_flow;
    linguaset::Localizer &m_localizer;
    QString m_supportContact;
    QPointer<QWidget> m_dialogWidget;
    Dialog *m_dialog = nullptr;
    PopoverTroubleshootingView *m_panel = nullptr;
};
