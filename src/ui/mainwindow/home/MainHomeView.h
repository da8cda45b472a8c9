#pragma once

#include "ui/mainwindow/home/network/MainNetworkView.h"

#include <QWidget>

#include <functional>

class AlwaysOnReconnectView;
class ConnectButtonNew;
class MainConnectionInfoView;
class MainConnectionOptionsView;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ImageHoverableButton;

// The home tab's widgets: the place of the connection graphic, the location's title, the state
// label, the connect button, the change-location button and the connection panel. It paints
// nothing by itself; MainSubController sets what it shows.
class MainHomeView : public QWidget
{
    Q_OBJECT

public:
    // The connection graphic's size.
    static constexpr QSize networkViewSize{420, 240};

    MainHomeView(ConnectButtonNew *connectButton, MainConnectionInfoView *connectionInfoView,
                 MainNetworkView::Environment networkEnvironment = {}, QWidget *parent = nullptr);

    MainNetworkView *networkView() const { return m_networkView; }
    QWidget *controllerContainerView() const { return m_controllerContainerView; }
    QLabel *networkTitleField() const { return m_networkTitleField; }
    QLabel *connectionStateField() const { return m_connectionStateField; }
    ConnectButtonNew *connectButton() const { return m_connectButton; }
    QPushButton *changeNetworkButton() const { return m_changeNetworkButton; }
    MainConnectionInfoView *connectionInfoView() const { return m_connectionInfoView; }
    MainConnectionOptionsView *connectionOptionsView() const { return m_connectionOptionsView; }
    AlwaysOnReconnectView *alwaysOnReconnectView() const { return m_alwaysOnReconnectView; }

    // The option chips go under the graphic; the reconnect banner takes the place of the
    // content container while shown. Both start hidden.
    void setConnectionOptionsView(MainConnectionOptionsView *view);
    void setAlwaysOnReconnectView(AlwaysOnReconnectView *view);

    // The title in the largest font from 8 to 40 points that fits the field's width.
    void setNetworkTitle(const QString &title);
    void setConnectionState(const QString &text, const QColor &color);
    // Room kept free at the top (a banner lies there); the page's own margin when smaller.
    void setTopInset(int inset);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MainNetworkView *m_networkView = nullptr;
    QWidget *m_controllerContainerView = nullptr;
    QLabel *m_networkTitleField = nullptr;
    QLabel *m_connectionStateField = nullptr;
    ConnectButtonNew *m_connectButton = nullptr;
    QPushButton *m_changeNetworkButton = nullptr;
    MainConnectionInfoView *m_connectionInfoView = nullptr;
    MainConnectionOptionsView *m_connectionOptionsView = nullptr;
    AlwaysOnReconnectView *m_alwaysOnReconnectView = nullptr;
    QVBoxLayout *m_outer = nullptr;
    QString m_title;
};
