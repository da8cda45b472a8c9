#pragma once

#include <QListView>
#include <QStyledItemDelegate>

class SelectableTableRowView;

// A window's side menu of top tabs: a transparent list without scroll bars or selection, its rows
// lit under the pointer; Return on a row clicks it. The model marks the selected row and names its
// icon in the roles given to the delegate.
class SideMenuTabList : public QListView
{
    Q_OBJECT

public:
    static constexpr int barWidth = 200;
    static constexpr int rowHeight = 40;
    static constexpr int intercellSpacing = 4;

    struct Roles
    {
        int selected = Qt::UserRole + 1;
        int imageName = Qt::UserRole + 2;
    };

    explicit SideMenuTabList(Roles roles, QWidget *parent = nullptr);

    // Height of a column of tabs: n × (row + spacing) − spacing + 8.
    static int columnHeight(int tabCount);
};

// Paints one top tab: a rounded row, filled accent blue when selected (the kit's selectable row
// view), the hover look of the kit's cells under the pointer (a fifth as strong over the
// selection), a ring for keyboard focus, the icon and the title (in the model's foreground
// colour, else white when selected and grey otherwise).
class SideMenuTabDelegate : public QStyledItemDelegate
{
public:
    explicit SideMenuTabDelegate(SideMenuTabList::Roles roles, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr qreal cornerRadius = 4;
    static constexpr qreal hoverColorAlphaOnSelection = 0.2;

private:
    SideMenuTabList::Roles m_roles;
    SelectableTableRowView *m_rowView;
};
