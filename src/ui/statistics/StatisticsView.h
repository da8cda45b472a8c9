#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class StatisticsContentView;
class StatisticsViewModel;

// The statistics page: a fixed title above the scrolling cards and connection details. Shows
// what the view model holds and redraws when it changes; formats nothing itself.
class StatisticsView : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsView(StatisticsViewModel &viewModel, QWidget *parent = nullptr);

    QLabel *pageHeader() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    StatisticsContentView *content() const { return m_content; }

private:
    void showTitles();

    StatisticsViewModel &m_viewModel;
    QLabel *m_header;
    QScrollArea *m_scrollArea;
    StatisticsContentView *m_content;
};
