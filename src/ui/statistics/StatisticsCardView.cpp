/*
 * Shows one figure as a rounded tile whose texts can change in place. The constructor and later
 * updates both go through setCard, which keeps the labels, the object name and the accessible
 * texts in step. The tile works out its own minimum width from the full texts, because the value
 * label by itself would accept being cut.
 */
#include "ui/statistics/StatisticsCardView.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/statistics/ElidingLabel.h"
#include "ui/statistics/StatisticsLayout.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace StatisticsLayout;

namespace {

QLabel *makeLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Plain text keeps markup characters in a title from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

StatisticsCardView::StatisticsCardView(const DisplayCard &card, QWidget *parent)
    : QWidget(parent),
      m_title(makeLabel(FontConstants::interRegular(Font::cardTitle), NSColor::secondaryGray(), this)),
      m_value(new ElidingLabel(this))
{
    m_value->setFont(FontConstants::interMedium(Font::cardValue));
    m_title->setObjectName(QStringLiteral("StatisticsCardTitle"));
    m_value->setObjectName(QStringLiteral("StatisticsCardValue"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::cardHorizontalPadding, Spacing::cardVerticalPadding,
                               Spacing::cardHorizontalPadding, Spacing::cardVerticalPadding);
    layout->setSpacing(Spacing::cardTitleToValue);
    // The title and value sit in the middle of the card's height.
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_value);
    layout->addStretch(1);
    // The padding counts twice, for top and bottom: a content height of 40 with a padding of 12
    // would give at least 64.
    setMinimumHeight(Spacing::cardMinimumContentHeight + 2 * Spacing::cardVerticalPadding);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setCard(card);
}

QSize StatisticsCardView::minimumSizeHint() const
{
    // Uses the value's sizeHint, as its minimumSizeHint is only an ellipsis wide. With a title 80
    // wide, a value 120 wide and a padding of 16, the width is 120 + 32 = 152.
    const int content = std::max(m_title->sizeHint().width(), m_value->sizeHint().width());
    return {content + 2 * Spacing::cardHorizontalPadding, QWidget::minimumSizeHint().height()};
}

void StatisticsCardView::setCard(const DisplayCard &card)
{
    m_card = card;
    setObjectName(QStringLiteral("StatisticsCard_") + card.id);
    m_title->setText(card.title);
    m_value->setText(card.value);
    // The minimum width follows the texts, so the layout around the tile must measure it again.
    updateGeometry();
    setAccessibleName(card.title);
    setAccessibleDescription(card.value);
    // ElidingLabel paints its text itself and gives none to assistive tools, so the whole figure
    // is named here, in the form "title: value".
    m_value->setAccessibleName(card.title + QStringLiteral(": ") + card.value);
}

void StatisticsCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), Spacing::cardCornerRadius, Spacing::cardCornerRadius);
    painter.fillPath(path, NSColor::hoverBackground());
}
