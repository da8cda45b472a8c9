/*
 * Builds the statistics page and keeps it in step with the view model. The model's change signals
 * carry no data, so each handler reads the current titles, cards or rows back from the model and
 * passes them to the header or the content widget. The model must outlive the page, which keeps
 * only a reference to it.
 */
#include "ui/statistics/StatisticsView.h"

#include "ui/kit/controls/HeadingLabel.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/KitScrollBar.h"
#include "ui/kit/style/NSColor.h"
#include "ui/statistics/StatisticsContentView.h"
#include "ui/statistics/StatisticsLayout.h"
#include "ui/statistics/StatisticsViewModel.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace StatisticsLayout;

// The content widget is created without a parent because the scroll area takes ownership of it in
// setWidget.
StatisticsView::StatisticsView(StatisticsViewModel &viewModel, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_header(new HeadingLabel(this)),
      m_scrollArea(new QScrollArea(this)), m_content(new StatisticsContentView)
{
    setObjectName(QStringLiteral("StatisticsView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::appBackground());
    // Child widgets inherit this colour unless they set their own.
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, NSColor::panelBackground());
    palette.setColor(QPalette::ToolTipText, Qt::white);
    setPalette(palette);

    m_header->setObjectName(QStringLiteral("StatisticsPageTitle"));
    m_header->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), Font::pageTitle));
    m_header->setTextFormat(Qt::PlainText);

    m_scrollArea->setObjectName(QStringLiteral("StatisticsScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the viewport's width, which matters because the horizontal scroll
    // bar is switched off.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    KitScrollBar::install(m_scrollArea);
    m_content->setAutoFillBackground(false);
    m_scrollArea->setWidget(m_content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *headerRow = new QVBoxLayout;
    headerRow->setContentsMargins(Spacing::pageMargin, Spacing::pageTitleVertical, Spacing::pageMargin,
                                  Spacing::pageTitleVertical);
    headerRow->addWidget(m_header);
    layout->addLayout(headerRow);
    // The stretch gives all spare height to the scroll area, while the title above it stays in
    // place.
    layout->addWidget(m_scrollArea, 1);

    // Passing this page as the context ends the connections when it is deleted, so the model can
    // go on emitting after a page has been released.
    connect(&m_viewModel, &StatisticsViewModel::titlesChanged, this, &StatisticsView::showTitles);
    connect(&m_viewModel, &StatisticsViewModel::liveStatsChanged, this,
            [this] { m_content->setCards(m_viewModel.liveStats()); });
    connect(&m_viewModel, &StatisticsViewModel::connectionDetailsChanged, this,
            [this] { m_content->setRows(m_viewModel.connectionDetails()); });
    // Fills the page by hand, since changes signalled before the connections existed are not
    // repeated. A page rebuilt after a release thus starts with the model's last values.
    showTitles();
    m_content->setCards(m_viewModel.liveStats());
    m_content->setRows(m_viewModel.connectionDetails());
}

void StatisticsView::showTitles()
{
    m_header->setText(m_viewModel.pageTitle());
    m_header->setAccessibleName(m_viewModel.pageTitle());
    m_content->setConnectionDetailsTitle(m_viewModel.connectionDetailsTitle());
}
