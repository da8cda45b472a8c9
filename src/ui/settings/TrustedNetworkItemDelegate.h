#pragma once

#include <QStyledItemDelegate>

// Paints one trusted network: its name and, unless the list is locked, a "Remove" button on the
// right; a click on that button asks for the row's removal.
class TrustedNetworkItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TrustedNetworkItemDelegate(QString removeTitle, QObject *parent = nullptr);

    void setRemoveTitle(const QString &title) { m_removeTitle = title; }
    // Where the remove button lies in a row's rectangle.
    QRect removeButtonRect(const QStyleOptionViewItem &option) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void removeRequested(int row);

private:
    QString m_removeTitle;
};
