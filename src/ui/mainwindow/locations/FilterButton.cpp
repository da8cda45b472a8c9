/*
 * A text button with a thin underline that marks the chosen filter. configure sets the filter, the
 * title and the selected look together; a click is passed on to the delegate with this widget as
 * the sender. The click itself does not change the look, so whoever handles it has to call
 * configure again.
 */
#include "ui/mainwindow/locations/FilterButton.h"

#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/locations/LocationFilterType.h"

#include <QPushButton>
#include <QVBoxLayout>

FilterButton::FilterButton(QWidget *parent) : QWidget(parent)
{
    m_filterButton = new QPushButton(this);
    FocusRing::attach(m_filterButton);
    m_filterButton->setFlat(true);
    m_filterButton->setCursor(Qt::PointingHandCursor);
    m_filterButton->setFont(FontConstants::interMedium(13));
    m_bottomView = new QWidget(this);
    m_bottomView->setFixedHeight(2);
    m_bottomView->setAutoFillBackground(true);
    // Stays hidden until configure selects the button. While hidden, it and the spacing above it
    // take no room in the layout.
    m_bottomView->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filterButton);
    layout->addWidget(m_bottomView);
    connect(m_filterButton, &QPushButton::clicked, this, &FilterButton::filterButtonTap);
}

QColor FilterButton::selectedColor()
{
    return NSColor::fromHex(QStringLiteral("#6af4f8"));
}

QColor FilterButton::selectedViewColor()
{
    return NSColor::fromHex(QStringLiteral("#6af4f8"));
}

QColor FilterButton::unselectedColor()
{
    return NSColor::fromHex(QStringLiteral("#dde6f2"));
}

QColor FilterButton::titleColor() const
{
    // Reads the palette, not the style sheet, so it relies on configure setting both.
    return m_filterButton->palette().color(QPalette::ButtonText);
}

void FilterButton::configure(ZQLocationFilterType filter, bool isSelected)
{
    m_filter = filter;
    const QString title = LocationFilterTypes::buttonTitle(filter);
    m_filterButton->setText(title);
    m_filterButton->setAccessibleName(title);
    QPalette colors = m_filterButton->palette();
    // The title's colour is set twice: here for titleColor to read back, and in the style sheet
    // below for drawing. Change both together.
    colors.setColor(QPalette::ButtonText, isSelected ? selectedColor() : unselectedColor());
    m_filterButton->setPalette(colors);
    // name() gives the colour without its alpha, so a translucent one would be drawn opaque.
    m_filterButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
            .arg((isSelected ? selectedColor() : unselectedColor()).name()));
    QPalette underline = m_bottomView->palette();
    underline.setColor(QPalette::Window, selectedViewColor());
    m_bottomView->setPalette(underline);
    // Visibility alone marks the selection; the underline's colour is the same either way.
    m_bottomView->setVisible(isSelected);
}

void FilterButton::filterButtonTap()
{
    // Without a delegate a click has no effect.
    if (m_delegate)
        m_delegate->onFilterButtonClick(this);
}
