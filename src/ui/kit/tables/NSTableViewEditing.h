#pragma once

#include <QTableView>

// A plain table under its own class name. Widgets inside its cells take the focus and the
// click directly, without the row being selected first (Qt's own behaviour for index widgets).
class NSTableViewEditing : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;
};
