/*
 * Lays out the statistics page: a row of cards with equal stretch on top, then a heading and a
 * list of rows split by dividers. New data reuses the widgets already there: cards are rebuilt
 * only when their ids, order or number change, while rows are matched by position and added or
 * removed at the end. The lists of views mirror what the layouts hold, so the two have to change
 * together.
 */
#include "ui/statistics/StatisticsContentView.h"

#include "ui/kit/controls/HeadingLabel.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/statistics/StatisticsCardView.h"
#include "ui/statistics/StatisticsLayout.h"
#include "ui/statistics/StatisticsRowView.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace StatisticsLayout;

namespace {

QWidget *makeDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("StatisticsRowDivider"));
    line->setFixedHeight(1);
    // A plain QWidget fills itself with its palette's Window colour only when this is on; without
    // it the line would not show.
    line->setAutoFillBackground(true);
    QColor color = NSColor::secondaryGray();
    color.setAlphaF(float(Spacing::dividerOpacity));
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

} // namespace

StatisticsContentView::StatisticsContentView(QWidget *parent)
    : QWidget(parent), m_cardsGrid(new QGridLayout), m_sectionHeader(new HeadingLabel(this)),
      m_rowsList(new QVBoxLayout)
{
    setObjectName(QStringLiteral("StatisticsContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::pageMargin, 0, Spacing::pageMargin, Spacing::pageMargin);
    layout->setSpacing(Spacing::sections);

    m_cardsGrid->setContentsMargins(0, 0, 0, 0);
    m_cardsGrid->setHorizontalSpacing(Spacing::cards);
    m_cardsGrid->setVerticalSpacing(Spacing::cards);
    layout->addLayout(m_cardsGrid);

    auto *details = new QVBoxLayout;
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(0);
    m_sectionHeader->setObjectName(QStringLiteral("StatisticsSectionHeader"));
    m_sectionHeader->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), Font::sectionTitle));
    QPalette palette = m_sectionHeader->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_sectionHeader->setPalette(palette);
    m_sectionHeader->setTextFormat(Qt::PlainText);
    details->addWidget(m_sectionHeader);
    details->addSpacing(Spacing::belowSectionTitle);
    m_rowsList->setContentsMargins(0, 0, 0, 0);
    m_rowsList->setSpacing(0);
    details->addLayout(m_rowsList);
    layout->addLayout(details);
    layout->addStretch(1);
}

void StatisticsContentView::setCards(const QList<DisplayCard> &cards)
{
    // Cards are the same when the count and the id at each position agree, so a reordering also
    // leads to a rebuild. Different counts skip the loop, which keeps the index inside both lists.
    bool sameCards = cards.size() == m_cardViews.size();
    for (qsizetype i = 0; sameCards && i < cards.size(); ++i)
        sameCards = m_cardViews[i]->card().id == cards[i].id;
    if (sameCards) {
        for (qsizetype i = 0; i < cards.size(); ++i)
            m_cardViews[i]->setCard(cards[i]);
        return;
    }
    // The grid keeps the stretch of a column after its card is gone. Going from four cards to
    // three without this reset would leave an empty fourth column taking a share of the width.
    for (int column = 0; column < m_cardsGrid->columnCount(); ++column)
        m_cardsGrid->setColumnStretch(column, 0);
    // Deleting a widget also takes it out of its layout, so the new cards can start again at
    // column 0.
    qDeleteAll(m_cardViews);
    m_cardViews.clear();
    for (int column = 0; column < int(cards.size()); ++column) {
        auto *view = new StatisticsCardView(cards[column], this);
        m_cardsGrid->addWidget(view, 0, column);
        m_cardsGrid->setColumnStretch(column, 1);
        m_cardViews.append(view);
    }
}

void StatisticsContentView::setRows(const QList<DisplayRow> &rows)
{
    // A list of n rows has n - 1 dividers, and each removed row takes the divider above it along.
    // Going from 3 rows to 0 deletes both dividers with the first two removals, and the last row
    // finds none left, hence the test.
    while (m_rowViews.size() > rows.size()) {
        delete m_rowViews.takeLast();
        if (!m_dividers.isEmpty())
            delete m_dividers.takeLast();
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < m_rowViews.size()) {
            m_rowViews[i]->setRow(rows[i]);
            continue;
        }
        // The divider is added ahead of its row, so the first row has none above it and the list
        // does not end with one.
        if (i > 0) {
            QWidget *divider = makeDivider(this);
            m_rowsList->addWidget(divider);
            m_dividers.append(divider);
        }
        auto *view = new StatisticsRowView(rows[i], this);
        m_rowsList->addWidget(view);
        m_rowViews.append(view);
    }
}

void StatisticsContentView::setConnectionDetailsTitle(const QString &title)
{
    m_sectionHeader->setText(title);
    m_sectionHeader->setAccessibleName(title);
}
