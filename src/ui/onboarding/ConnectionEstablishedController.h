#pragma once

#include "ui/kit/views/NSViewControllerBase.h"

class NSButtonWithHandCursor;
class QLabel;
class UserDefaults;

// A small notice that the connection is established, with one got-it button. The button stores
// false under "showConnectionEstablished" and asks the presenting controller to dismiss the notice.
class ConnectionEstablishedController : public NSViewControllerBase
{
    Q_OBJECT

public:
    ConnectionEstablishedController(UserDefaults &store, const ViewContext &context,
                                    QWidget *parent = nullptr);
    ~ConnectionEstablishedController() override;

    NSButtonWithHandCursor *gotItButton() const { return m_gotItButton; }
    QLabel *messageField() const { return m_messageField; }

    virtual void gotItTap();

protected:
    void viewDidLoad() override;
    // Return and Enter press the got-it button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    UserDefaults &m_store;
    QLabel *m_messageField = nullptr;
    NSButtonWithHandCursor *m_gotItButton = nullptr;
};
