#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A controller of a bare host widget whose frame is built late: viewDidLoad when the host is first
// polished (until isViewLoaded; with Load::whenShown not before it is first shown: the polish each
// new widget asks for once the event loop runs does not load it), viewWillAppear on each show,
// viewDidDisappear when the host is hidden (not when its window is only minimised). A host never
// placed in a window goes with the controller: the subclass's destructor calls deleteUnownedHost(),
// so the host's last events still reach a whole controller.
class LazyHostController : public QObject
{
    Q_OBJECT

public:
    enum class Load { whenPolished, whenShown };

    ~LazyHostController() override;

    QWidget *host() const { return m_host.data(); }
    virtual bool isViewLoaded() const = 0;

protected:
    LazyHostController(const QString &hostName, QObject *parent, Load load = Load::whenPolished);

    // Deletes the host unless a window adopted it.
    void deleteUnownedHost();
    // A frame's widget painted in one colour.
    static void paintBackground(QWidget *widget, const QColor &color);

    virtual void viewDidLoad() = 0;
    virtual void viewWillAppear() = 0;
    virtual void viewDidDisappear() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

    QPointer<QWidget> m_host;

private:
    Load m_load;
};
