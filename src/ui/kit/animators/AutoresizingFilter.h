#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Keeps a child's margins to its host while the host resizes: the child's width and height
// take up the change (flexible width and height).
class AutoresizingFilter : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *child, QWidget *host);
    static void remove(QWidget *child);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AutoresizingFilter(QWidget *child, QWidget *host);

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_host;
};
