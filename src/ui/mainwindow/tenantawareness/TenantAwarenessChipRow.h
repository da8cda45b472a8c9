#pragma once

#include "ui/mainwindow/tenantawareness/TenantAwarenessChips.h"

#include <QWidget>

class QHBoxLayout;
namespace linguaset {
class Localizer;
}

// The row of status chips: an icon and a title on a dark rounded background, 33 points high.
// An empty list leaves the row empty but in its place.
class TenantAwarenessChipRow : public QWidget
{
    Q_OBJECT

public:
    explicit TenantAwarenessChipRow(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void configure(const QList<std::optional<TenantAwarenessChips::Chip>> &options);
    QList<TenantAwarenessChips::Chip> shownChips() const { return m_shown; }
    // Rebuilds the chips in the current language.
    void refreshTexts();

private:
    linguaset::Localizer &m_localizer;
    QHBoxLayout *m_layout;
    QList<std::optional<TenantAwarenessChips::Chip>> m_options;
    QList<TenantAwarenessChips::Chip> m_shown;
};
