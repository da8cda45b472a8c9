/*
 * Takes a view's current index away when the keyboard focus leaves and puts it back when the focus
 * returns. The filter saves the index in m_left on focus-out and restores it on focus-in, unless
 * another index has become current meanwhile. It returns false in each case, so the view still
 * handles the event.
 */
#include "ui/kit/tables/ListFocusFollower.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace listfocus {

namespace {

class Follower : public QObject
{
public:
    explicit Follower(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusIn)
            return false;
        // Null while the view is being destroyed (its widget part sends the last focus-out).
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        QItemSelectionModel *selection = view == m_view && view ? view->selectionModel() : nullptr;
        if (!selection)
            return false;
        if (event->type() == QEvent::FocusOut) {
            m_left = selection->currentIndex();
            // NoUpdate changes the current index alone and leaves the selection as it is.
            if (m_left.isValid())
                selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        } else if (event->type() == QEvent::FocusIn && m_left.isValid() &&
                   !selection->currentIndex().isValid()) {
            // This runs before the view's own focus-in handling, which may choose a row itself
            // when none is current.
            selection->setCurrentIndex(m_left, QItemSelectionModel::NoUpdate);
        }
        return false;
    }

private:
    QAbstractItemView *m_view;
    // Follows its row when rows move and turns invalid when the row is removed.
    QPersistentModelIndex m_left;
};

} // namespace

void followKeyboardFocus(QAbstractItemView *view)
{
    view->installEventFilter(new Follower(view));
}

} // namespace listfocus
