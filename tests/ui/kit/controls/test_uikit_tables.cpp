/*
 * Exercises the kit's table widgets through Qt Test: row hover, click delivery, keyboard handling,
 * selection and side-menu fills, and focus inside cells. Most cases build a TableFixture, send
 * synthetic pointer events to the table's viewport at positions worked out from a fixed row
 * height, then compare the highlight flag of each row's cell with the row the table remembers. The
 * painting cases render into a transparent image and read single pixels back, so an alpha of 0
 * means nothing was drawn there. Small recorder classes count callbacks, which lets a case prove
 * that something was not called.
 */
#include "FakeModal.h"
#include "PointerEvents.h"
#include "support/TestEnvironment.h"

#include "ui/kit/style/NSColor.h"
#include "ui/kit/tables/HoverableCellView.h"
#include "ui/kit/tables/HoverableSubmenuTableView.h"
#include "ui/kit/tables/HoverableTableView.h"
#include "ui/kit/tables/NSTableViewEditing.h"
#include "ui/kit/tables/SelectableTableRowView.h"
#include "ui/kit/tables/SideMenuTabList.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRowHeight = 40;

// src drawn over dst, both straight (not premultiplied) colours.
QColor blend(const QColor &dst, const QColor &src)
{
    // Combined coverage: an opaque dst with a src alpha of 0.2 gives 0.2 + 1 * 0.8 = 1. It must
    // not be 0, because mix divides by it.
    const qreal a = src.alphaF() + dst.alphaF() * (1 - src.alphaF());
    // Weights each channel by its colour's share of the coverage, then divides by the total to get
    // back to a straight colour. With an opaque dst and a src alpha of 0.2 that is s * 0.2 + d *
    // 0.8.
    const auto mix = [&](qreal s, qreal d) {
        return (s * src.alphaF() + d * dst.alphaF() * (1 - src.alphaF())) / a;
    };
    return QColor::fromRgbF(mix(src.redF(), dst.redF()), mix(src.greenF(), dst.greenF()),
                            mix(src.blueF(), dst.blueF()), a);
}

// Counts the highlight callbacks, so a test can tell a cell that was never touched from one that
// was set to the state it already had.
class RecordingCell : public HoverableCellView
{
    Q_OBJECT
public:
    using HoverableCellView::HoverableCellView;
    int changes = 0;

protected:
    void highlightDidChange() override { ++changes; }
};

// Keeps the clicks in order of arrival, each with the table that reported it, so both the sender
// and the row can be checked.
class RowClickRecorder : public QObject, public HoverableTableViewClickDelegate
{
    Q_OBJECT
public:
    void tableViewDidClickRow(HoverableTableView *table, int row) override { clicks.append({table, row}); }
    QList<QPair<HoverableTableView *, int>> clicks;
};

// A table of hover cells, one per row, 40 points high, shown.
template <typename Table> struct TableFixture
{
    // The model has to be set before the cells are added, since an index widget needs an index
    // from the view's own model. Both headers are hidden so that row 0 starts at the top of the
    // viewport, which the pointer positions in the tests rely on.
    explicit TableFixture(int rows)
    {
        model.setRowCount(rows);
        model.setColumnCount(1);
        table.setModel(&model);
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.verticalHeader()->setDefaultSectionSize(kRowHeight);
        table.horizontalHeader()->setStretchLastSection(true);
        // Leaves two row heights free under the last row. With 3 rows the table is 200 high, so a
        // pointer at y = 180 is still inside the table but on no row.
        table.resize(200, kRowHeight * (rows + 2));
        for (int row = 0; row < rows; ++row) {
            auto *cell = new RecordingCell;
            cell->setObjectName(QStringLiteral("cell%1").arg(row));
            // The view takes ownership of the cell and deletes it when its row is removed or
            // another widget replaces it.
            table.setIndexWidget(model.index(row, 0), cell);
        }
        table.show();
    }

    // Returns null when the row no longer exists or holds some other kind of widget, such as a
    // plain label.
    RecordingCell *cell(int row)
    {
        return qobject_cast<RecordingCell *>(table.indexWidget(model.index(row, 0)));
    }
    // Aims at the vertical middle of the row: row 1 gives y = 1 * 40 + 20 = 60. The row may lie
    // past the last one, which is how tests reach the empty area.
    void moveToRow(int row)
    {
        pointer::move(table.viewport(), QPointF(20, row * kRowHeight + kRowHeight / 2));
    }
    // One flag per row still in the model. A row without a RecordingCell reads as false, so it
    // can't be told from an unlit cell here.
    QList<bool> highlights()
    {
        QList<bool> result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(cell(row) && cell(row)->highlight());
        return result;
    }

    // Declared before the table so that the table, destroyed first, never outlives the model it
    // shows.
    QStandardItemModel model;
    Table table;
};

} // namespace

class TestUikitTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pointerHighlightsOneRowAtATime()
    {
        TableFixture<HoverableTableView> f(3);
        f.moveToRow(1);
        QCOMPARE(f.highlights(), (QList<bool>{false, true, false}));
        QCOMPARE(f.table.hoveredRow(), std::optional<int>(1));
        f.moveToRow(2);
        QCOMPARE(f.highlights(), (QList<bool>{false, false, true}));
        // Below the last row: the previous hover goes, nothing is hovered.
        f.moveToRow(4);
        QCOMPARE(f.highlights(), (QList<bool>{false, false, false}));
        QCOMPARE(f.table.hoveredRow(), std::nullopt);
        f.moveToRow(0);
        // No further move follows, so the leave event alone has to clear row 0.
        pointer::leave(f.table.viewport());
        QCOMPARE(f.highlights(), (QList<bool>{false, false, false}));
    }

    // While the modal is open the hover is frozen: neither a move to another row nor a leave
    // changes which cell is lit. Once it is closed, a new leave event clears the highlight as
    // usual.
    void modalKeepsTheHoverLook()
    {
        TableFixture<HoverableTableView> f(3);
        ModalFixture modal;
        f.moveToRow(1);
        modal.open();
        f.moveToRow(2);
        QCOMPARE(f.highlights(), (QList<bool>{false, true, false}));
        pointer::leave(f.table.viewport());
        QCOMPARE(f.highlights(), (QList<bool>{false, true, false}));
        modal.close();
        pointer::leave(f.table.viewport());
        QCOMPARE(f.highlights(), (QList<bool>{false, false, false}));
    }

    void disabledHoverClearsAndStaysOff()
    {
        TableFixture<HoverableTableView> f(3);
        f.moveToRow(1);
        // Switching hover off clears the lit row at once, without waiting for a pointer event.
        f.table.setHoverEnabled(false);
        QCOMPARE(f.highlights(), (QList<bool>{false, false, false}));
        f.moveToRow(2);
        QCOMPARE(f.highlights(), (QList<bool>{false, false, false}));
        f.table.setHoverEnabled(true);
        // Hover comes back with the next move after it is enabled again; this is the same position
        // that was ignored while it was off.
        f.moveToRow(2);
        QCOMPARE(f.highlights(), (QList<bool>{false, false, true}));
        f.table.resetHover();
        QCOMPARE(f.highlights(), (QList<bool>{false, false, false}));
    }

    void shrunkListForgetsTheRowWithoutTouchingCells()
    {
        TableFixture<HoverableTableView> f(3);
        f.moveToRow(2);
        RecordingCell *first = f.cell(0);
        // Read after the hover move, so only callbacks caused by the removal or the clearing can
        // make the count differ.
        const int changes = first->changes;
        // Leaves a single row, so the remembered row 2 now points past the end of the model.
        // Clearing it must forget the number without calling into the cell that remains.
        f.model.removeRows(1, 2);
        f.table.clearHoveredRow();
        QCOMPARE(f.table.hoveredRow(), std::nullopt);
        QCOMPARE(first->changes, changes);
    }

    void plainCellIsSkippedButRemembered()
    {
        TableFixture<HoverableTableView> f(2);
        // Replaces row 1's hover cell with a widget that has no highlight to set. The table must
        // still record the row as hovered.
        f.table.setIndexWidget(f.model.index(1, 0), new QLabel(QStringLiteral("plain")));
        f.moveToRow(1);
        QCOMPARE(f.table.hoveredRow(), std::optional<int>(1));
    }

    void clicksReachTheDelegateOnlyOnRows()
    {
        TableFixture<HoverableTableView> f(2);
        RowClickRecorder recorder;
        f.table.setClickDelegate(&recorder);
        QSignalSpy clicked(&f.table, &HoverableTableView::rowClicked);
        // y = 40 + 5 = 45 falls in row 1, which spans 40 to 80. The press alone must report the
        // click, before any release is sent.
        pointer::press(f.table.viewport(), QPointF(20, kRowHeight + 5));
        QCOMPARE(recorder.clicks.size(), 1);
        QCOMPARE(recorder.clicks.first().first, &f.table);
        QCOMPARE(recorder.clicks.first().second, 1);
        // Has to be asked before the release, because the answer depends on the latest event
        // handled.
        QVERIFY(f.table.isCurrentEventInWindow());
        pointer::release(f.table.viewport(), QPointF(20, kRowHeight + 5));
        // The table's own handling ran first: the row is selected.
        QCOMPARE(f.table.currentIndex().row(), 1);
        // Below the last row: no delegate call.
        pointer::press(f.table.viewport(), QPointF(20, 3 * kRowHeight + 5));
        // y = 3 * 40 + 5 = 125 is below the two rows, which end at 80, yet inside the 160-high
        // table. The delegate and the signal both stay at one click.
        QCOMPARE(recorder.clicks.size(), 1);
        QCOMPARE(clicked.count(), 1);
    }

    void currentEventIsMouseButtonInTheSameWindow()
    {
        TableFixture<HoverableTableView> f(1);
        QWidget otherWindow;
        otherWindow.show();
        pointer::press(f.table.viewport());
        QVERIFY(f.table.isCurrentEventInWindow());
        pointer::press(&otherWindow);
        QVERIFY(!f.table.isCurrentEventInWindow());
        // Puts the latest event back in the table's own window, so the false result after the key
        // press comes from the kind of event and not from its window.
        pointer::press(f.table.viewport());
        QTest::keyClick(f.table.viewport(), Qt::Key_A);
        QVERIFY(!f.table.isCurrentEventInWindow());
    }

    void spaceBarIsSwallowed()
    {
        TableFixture<HoverableTableView> f(2);
        f.table.setCurrentIndex(f.model.index(0, 0));
        // Drops the selection but keeps the current index, so a selection seen after the key press
        // could only have come from the space bar.
        f.table.clearSelection();
        QSignalSpy activated(&f.table, &QAbstractItemView::activated);
        QTest::keyClick(&f.table, Qt::Key_Space);
        QVERIFY(!f.table.selectionModel()->hasSelection());
        QCOMPARE(activated.count(), 0);
        // Other keys still move the selection.
        QTest::keyClick(&f.table, Qt::Key_Down);
        QCOMPARE(f.table.currentIndex().row(), 1);
    }

    void submenuShowsNoHoverAfterAClick()
    {
        TableFixture<HoverableSubmenuTableView> f(2);
        RowClickRecorder recorder;
        f.table.setClickDelegate(&recorder);
        f.moveToRow(1);
        // Presses on the row that is already hovered. The highlight must go with the click itself,
        // as the pointer does not move or leave afterwards.
        pointer::press(f.table.viewport(), QPointF(20, kRowHeight + 5));
        QCOMPARE(recorder.clicks.size(), 1);
        QCOMPARE(f.highlights(), (QList<bool>{false, false}));
    }

    void cellPaintsHoverColourOnlyWhileHighlighted()
    {
        RecordingCell cell;
        cell.resize(40, 20);
        cell.setHoverColor(Qt::green);
        const auto centre = [&cell] {
            QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // Passing only DrawChildren leaves out the window background, so the pixel shows just
            // what the cell paints itself.
            cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image.pixelColor(20, 10);
        };
        QCOMPARE(centre().alpha(), 0);
        cell.highlightCell();
        QCOMPARE(centre(), QColor(Qt::green));
        cell.unhighlightCell();
        QCOMPARE(centre().alpha(), 0);
        // One callback for lighting the cell and one for clearing it; setting the hover colour
        // adds none.
        QCOMPARE(cell.changes, 2);
        QCOMPARE(cell.cursor().shape(), Qt::PointingHandCursor);
    }

    // Half the spacing is taken off each side. For 6 x 2 in a 200 x 40 row the rectangle starts at
    // (3, 1) and measures 200 - 6 = 194 by 40 - 2 = 38.
    void rowSelectionRect_data()
    {
        QTest::addColumn<bool>("hasSpacing");
        QTest::addColumn<QSizeF>("spacing");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("no spacing") << false << QSizeF() << QRectF(0, 0, 200, 40);
        QTest::newRow("0 x 4") << true << QSizeF(0, 4) << QRectF(0, 2, 200, 36);
        QTest::newRow("6 x 2") << true << QSizeF(6, 2) << QRectF(3, 1, 194, 38);
    }
    void rowSelectionRect()
    {
        QFETCH(bool, hasSpacing);
        QFETCH(QSizeF, spacing);
        QFETCH(QRectF, expected);
        SelectableTableRowView rowView;
        // The first data row skips the setter, so it checks the view's default, which fills the
        // whole row.
        if (hasSpacing)
            rowView.setTableViewIntercellSpacing(spacing);
        QCOMPARE(rowView.selectionRect(QRectF(0, 0, 200, 40)), expected);

        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        rowView.setSelectedColor(Qt::red);
        QPainter painter(&image);
        rowView.drawSelection(&painter, QRectF(0, 0, 200, 40));
        painter.end();
        QCOMPARE(image.pixelColor(100, 20), QColor(Qt::red));
        // The topmost pixel line is painted only when the rectangle starts at 0; with a top of 1
        // or 2 it has to stay clear.
        QCOMPARE(image.pixelColor(100, 0).alpha(), expected.top() > 0 ? 0 : 255);
    }

    // The side menu's rows: the selection and hover fills of the kit's row and cell views; over
    // the selected row the hover colour shows at a fifth of its strength.
    void sideMenuRowFills_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("expected");
        QColor hoverOnSelection = NSColor::hoverBackground();
        // Replaces the colour's own alpha instead of scaling it, so the expected overlay is at 0.2
        // whatever alpha the hover colour carries.
        hoverOnSelection.setAlphaF(0.2);
        QTest::newRow("plain") << false << false << QColor(Qt::transparent);
        QTest::newRow("hovered") << false << true << NSColor::hoverBackground();
        QTest::newRow("selected") << true << false << NSColor::accentBlue();
        QTest::newRow("selected and hovered")
            << true << true << blend(NSColor::accentBlue(), hoverOnSelection);
    }
    void sideMenuRowFills()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(QColor, expected);
        QStandardItemModel model;
        auto *item = new QStandardItem;
        // Selection reaches the delegate through the first of the two roles it is given, while
        // hover comes from the option's state flags. The second role is left unset.
        item->setData(selected, Qt::UserRole + 1);
        model.appendRow(item);
        SideMenuTabDelegate delegate({Qt::UserRole + 1, Qt::UserRole + 2});
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 176, SideMenuTabList::rowHeight + SideMenuTabList::intercellSpacing);
        option.state = QStyle::State_Enabled;
        if (hovered)
            option.state |= QStyle::State_MouseOver;
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        // Right of the icon and title, in the middle of the row; below it, the spacing stays clear.
        const QColor shown = image.pixelColor(170, 20);
        // Allows each channel to be off by one, since blending and converting from the
        // premultiplied 8-bit image both round.
        QVERIFY2(qAbs(shown.red() - expected.red()) <= 1 && qAbs(shown.green() - expected.green()) <= 1 &&
                     qAbs(shown.blue() - expected.blue()) <= 1 && qAbs(shown.alpha() - expected.alpha()) <= 1,
                 qPrintable(shown.name(QColor::HexArgb) + QStringLiteral(" != ") +
                            expected.name(QColor::HexArgb)));
        QCOMPARE(image.pixelColor(170, SideMenuTabList::rowHeight + 1).alpha(), 0);
    }

    // Controls inside its cells take the first click and the focus.
    void editingTableLetsCellControlsTakeTheFocus()
    {
        QStandardItemModel model(2, 1);
        NSTableViewEditing table;
        table.setModel(&model);
        table.resize(200, 100);
        auto *field = new QLineEdit;
        table.setIndexWidget(model.index(1, 0), field);
        table.show();
        // A widget gets keyboard focus only in an active window, so the table must be on screen
        // and activated before the click.
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.activateWindow();
        QTest::mouseClick(field, Qt::LeftButton);
        // Activation arrives from the window system at its own pace, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(field->hasFocus());
    }

private:
    TestEnvironment m_environment;
};

// Creates the application object and runs the private slots as tests. The moc file is included
// below because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestUikitTables)
#include "test_uikit_tables.moc"
