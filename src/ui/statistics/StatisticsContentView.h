#pragma once

#include "services/statistics/StatisticsRecords.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;
class StatisticsCardView;
class StatisticsRowView;

// The scrolling part of the statistics page: the cards on one line of equal columns, then the
// titled connection-details list with a thin line between rows. Cards are kept by identifier and
// rows by position, so new values update them in place.
class StatisticsContentView : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsContentView(QWidget *parent = nullptr);

    void setCards(const QList<DisplayCard> &cards);
    void setRows(const QList<DisplayRow> &rows);
    void setConnectionDetailsTitle(const QString &title);

    QList<StatisticsCardView *> cardViews() const { return m_cardViews; }
    QList<StatisticsRowView *> rowViews() const { return m_rowViews; }
    // The lines between rows (one fewer than the rows).
    QList<QWidget *> dividers() const { return m_dividers; }
    QLabel *sectionHeader() const { return m_sectionHeader; }

private:
    QGridLayout *m_cardsGrid;
    QLabel *m_sectionHeader;
    QVBoxLayout *m_rowsList;
    QList<StatisticsCardView *> m_cardViews;
    QList<StatisticsRowView *> m_rowViews;
    QList<QWidget *> m_dividers;
};
