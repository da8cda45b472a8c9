#pragma once

#include "services/statistics/StatisticsRecords.h"

#include <QWidget>

class ElidingLabel;
class QLabel;

// One connection-details row: its label on the left; its value (alert red when flagged), an
// information icon with the note as tooltip, and the sample time on the right.
class StatisticsRowView : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsRowView(const DisplayRow &row, QWidget *parent = nullptr);

    void setRow(const DisplayRow &row);
    const DisplayRow &row() const { return m_row; }

    QLabel *labelField() const { return m_label; }
    ElidingLabel *valueField() const { return m_value; }
    QLabel *hintIcon() const { return m_hint; }
    QLabel *detailField() const { return m_detail; }

private:
    DisplayRow m_row;
    QLabel *m_label;
    ElidingLabel *m_value;
    QLabel *m_hint;
    QLabel *m_detail;
};
