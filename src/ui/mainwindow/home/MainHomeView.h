#pragma once

#include <QWidget>

#include <functional>

class ConnectButtonNew;
class MainConnectionInfoView;
class QLabel;
class QPushButton;
class ImageHoverableButton;

// The home tab's widgets: the place of the connection graphic, the location's title, the state
// label, the connect button, the change-location button and the connection panel. It paints
// nothing by itself; MainSubController sets what it shows.
class MainHomeView : public QWidget
{
    Q_OBJECT

public:
    // The connection graphic's size; its slot keeps it.
    static constexpr QSize networkViewSize{400, 180};

    MainHomeView(ConnectButtonNew *connectButton, MainConnectionInfoView *connectionInfoView,
                 QWidget *parent = nullptr);

    QWidget *networkViewSlot() const { return m_networkViewSlot; }
    QWidget *controllerContainerView() const { return m_controllerContainerView; }
    QLabel *networkTitleField() const { return m_networkTitleField; }
    QLabel *connectionStateField() const { return m_connectionStateField; }
    ConnectButtonNew *connectButton() const { return m_connectButton; }
    QPushButton *changeNetworkButton() const { return m_changeNetworkButton; }
    MainConnectionInfoView *connectionInfoView() const { return m_connectionInfoView; }

    // The title in the largest font from 8 to 40 points that fits the field's width.
    void setNetworkTitle(const QString &title);
    void setConnectionState(const QString &text, const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_networkViewSlot = nullptr;
    QWidget *m_controllerContainerView = nullptr;
    QLabel *m_networkTitleField = nullptr;
    QLabel *m_connectionStateField = nullptr;
    ConnectButtonNew *m_connectButton = nullptr;
    QPushButton *m_changeNetworkButton = nullptr;
    MainConnectionInfoView *m_connectionInfoView = nullptr;
    QString m_title;
};
