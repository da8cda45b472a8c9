/*
 * Lays out one line of the connection details and fills it from a DisplayRow. The constructor
 * builds the child widgets and their layout once, then hands over to setRow, which rewrites
 * everything that depends on the data. The same widget can therefore show new values without being
 * rebuilt.
 */
#include "ui/statistics/StatisticsRowView.h"

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/statistics/ElidingLabel.h"
#include "ui/statistics/StatisticsLayout.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace StatisticsLayout;

namespace {

// Shared by the row's label and its detail text. The Fixed policy holds both at their size hint,
// so the value between them absorbs changes in width.
QLabel *makeGrayLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(FontConstants::interRegular(Font::rowText));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    label->setPalette(palette);
    // Plain text keeps markup characters in the data from being interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

} // namespace

StatisticsRowView::StatisticsRowView(const DisplayRow &row, QWidget *parent)
    : QWidget(parent), m_label(makeGrayLabel(this)), m_value(new ElidingLabel(this)),
      m_hint(new QLabel(this)), m_detail(makeGrayLabel(this))
{
    m_label->setObjectName(QStringLiteral("StatisticsRowLabel"));
    m_value->setObjectName(QStringLiteral("StatisticsRowValue"));
    m_hint->setObjectName(QStringLiteral("StatisticsRowHint"));
    m_detail->setObjectName(QStringLiteral("StatisticsRowDetail"));

    m_value->setFont(FontConstants::interRegular(Font::rowText));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const NSImage icon = NSImage::imageNamed(QStringLiteral("statisticsRowHintIcon"));
    m_hint->setFixedSize(Spacing::infoIcon, Spacing::infoIcon);
    m_hint->setPixmap(icon.pixmap(QSize(Spacing::infoIcon, Spacing::infoIcon), 2.0));
    // Fits the pixmap to the fixed 16 by 16 label whatever its pixel size.
    m_hint->setScaledContents(true);
    // The value's accessible name carries the note; the icon itself is decoration.
    m_hint->setAccessibleName(QString());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, Spacing::rowVerticalPadding, 0, Spacing::rowVerticalPadding);
    layout->setSpacing(Spacing::labelToValue);
    layout->addWidget(m_label, 0, Qt::AlignVCenter);
    auto *valueGroup = new QHBoxLayout;
    valueGroup->setContentsMargins(0, 0, 0, 0);
    valueGroup->setSpacing(Spacing::valueToIcon);
    // Only vertical alignment is given, so the value fills the spare width, and its own right
    // alignment puts the text beside the icon.
    valueGroup->addWidget(m_value, 1, Qt::AlignVCenter);
    valueGroup->addWidget(m_hint, 0, Qt::AlignVCenter);
    valueGroup->addWidget(m_detail, 0, Qt::AlignVCenter);
    layout->addLayout(valueGroup, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Comes last because setRow writes to all four child widgets.
    setRow(row);
}

void StatisticsRowView::setRow(const DisplayRow &row)
{
    m_row = row;
    setObjectName(QStringLiteral("StatisticsRow_") + row.id);
    m_label->setText(row.label);
    m_value->setText(row.value);
    m_value->setColor(row.isAlert ? NSColor::alertRed() : QColor(Qt::white));

    // An empty note counts as no note. The presence test comes first, so the note is read only
    // when there is one.
    const bool hasNote = row.note && !row.note->isEmpty();
    const QString tooltip = hasNote ? row.value + QStringLiteral("\n\n") + *row.note : QString();
    // A hidden widget takes no room in the layout, so the value moves right when there is no note.
    m_hint->setVisible(hasNote);
    m_value->setToolTip(daemontext::toolTip(tooltip));
    m_hint->setToolTip(daemontext::toolTip(tooltip));
    m_value->setAccessibleName(hasNote ? row.value + QStringLiteral(". ") + tooltip : row.value);

    // Unlike the note, a detail that is present but empty still shows its label. The text is set
    // in both cases, so a reused row keeps no old detail.
    m_detail->setVisible(row.detail.has_value());
    m_detail->setText(row.detail.value_or(QString()));

    setAccessibleName(row.label);
    setAccessibleDescription(m_value->accessibleName());
}
