/*
 * Shows one protocol row and turns pointer, focus and key input into its two signals. configure
 * stores the inputs and the selected mark, setHighlight stores hover or focus, and
 * updateSelectButton and paintEvent combine them, so both routes end by refreshing the button and
 * the painting. The row never moves the mark itself: after a click it looks the same until
 * configure is called again.
 */
#include "ui/settings/SettingsProtocolViewCell.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/extensions/AccessibleRole.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/tables/SelectableTableRowView.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

SettingsProtocolViewCell::SettingsProtocolViewCell(linguaset::Localizer &localizer, QWidget *parent)
    : SettingsRowCell(localizer, {SettingsProtocolRules::rowHeight, QMargins(16, 10, 16, 10), true}, parent)
{
    // Lets the row take focus by Tab as well as by click; without it the key handling below would
    // not be reached.
    setFocusPolicy(Qt::StrongFocus);
    // One of the protocols to choose from; checked while in use.
    setAccessibleRole(this, QAccessible::RadioButton);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    titleField()->setObjectName(QStringLiteral("protocolTitleField"));
    descriptionField()->setObjectName(QStringLiteral("protocolDescriptionField"));

    m_alternateRoute = new QWidget(this);
    m_alternateRoute->setObjectName(QStringLiteral("alternateRoute"));
    auto *alternate = new QHBoxLayout(m_alternateRoute);
    alternate->setContentsMargins(0, 0, 0, 0);
    m_alternateRouteLabel = new QLabel(m_alternateRoute);
    m_alternateRouteLabel->setObjectName(QStringLiteral("alternateRouteLabel"));
    m_alternateRouteLabel->setTextFormat(Qt::PlainText);
    m_alternateRouteLabel->setFont(FontConstants::interMedium(SettingsStyle::Font::badge));
    SettingsStyle::setTextColor(m_alternateRouteLabel, NSColor::lightAccentBlue());
    alternate->addWidget(m_alternateRouteLabel);
    alternate->addStretch(1);
    m_alternateRoute->hide();
    // Under the description, before the column's closing stretch.
    textColumn()->insertWidget(textColumn()->count() - 1, m_alternateRoute);

    m_selectButton = new QPushButton(this);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    FocusRing::attach(m_selectButton);
    m_selectButton->setCursor(Qt::PointingHandCursor);
    m_selectButton->setFont(FontConstants::interMedium(SettingsStyle::Font::listItem));
    m_selectButton->setFixedHeight(28);
    m_selectButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: 6px; padding: 0 16px; }"
            "QPushButton:hover { background: %2; }")
            .arg(NSColor::accentBlue().name(), NSColor::accentBlue().lighter(115).name()));
    m_selectButton->hide();
    QSizePolicy keep = m_selectButton->sizePolicy();
    // The hidden button keeps its place in the row, so the description does not wrap anew each
    // time the pointer enters or leaves.
    keep.setRetainSizeWhenHidden(true);
    m_selectButton->setSizePolicy(keep);
    addTrailing(m_selectButton);

    // A row not yet configured has no protocol to report, so the click is dropped.
    connect(m_selectButton, &QPushButton::clicked, this, [this] {
        if (m_protocolType)
            Q_EMIT protocolSelected(*m_protocolType);
    });
}

// Stores the inputs and the selected mark first, because updateSelectButton and the later painting
// work from the stored values and not from the arguments.
void SettingsProtocolViewCell::configure(VPNProtocols protocol, const SettingsProtocolInputs &inputs)
{
    m_inputs = inputs;
    m_protocolType = protocol;
    const ProtocolIndicatorViewState state = SettingsProtocolRules::state(protocol, inputs);
    m_indicatorViewType = state;
    // Taken from selectionState and not from state: during a change the state is
    // changeProtocolInProgress for every row, and the row in use would lose its fill and its
    // checked mark.
    m_rowSelected =
        SettingsProtocolRules::selectionState(protocol, inputs) == ProtocolIndicatorViewState::selected;
    const QString title = localizer().text(SettingsProtocolRules::titleKey(protocol));
    titleField()->setText(title);
    setAccessibleName(title);
    setAccessibleChecked(this, m_rowSelected);
    m_alternateRoute->setVisible(SettingsProtocolRules::showsAlternateRoute(protocol, inputs));
    m_alternateRouteLabel->setText(localizer().text(LocalizationKey::alternateRouteLabel));
    indicatorView()->configure(state);
    setGreyed(SettingsProtocolRules::isGreyed(protocol, inputs));
    setDescription(localizer().text(SettingsProtocolRules::descriptionKey(protocol)));
    // Read back from the field, so it has to come after setDescription.
    setAccessibleDescription(descriptionText());
    m_selectButton->setText(localizer().text(LocalizationKey::selectTitle));
    // The title is added because the visible text is the same on every row and would not tell a
    // screen reader's user which protocol it selects.
    m_selectButton->setAccessibleName(m_selectButton->text() + QLatin1Char(' ') + title);
    updateSelectButton();
    update();
}

void SettingsProtocolViewCell::setHighlight(bool highlight)
{
    m_highlight = highlight;
    updateSelectButton();
    update();
}

// Called after either the inputs or the highlight change. The protocol is tested before it is
// dereferenced, so an unconfigured row hides the button.
void SettingsProtocolViewCell::updateSelectButton()
{
    m_selectButton->setVisible(
        m_protocolType &&
        SettingsProtocolRules::showsSelectButton(*m_protocolType, m_inputs, m_highlight && !m_rowSelected));
}

void SettingsProtocolViewCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // A row locked together with its list does not light up under the pointer.
    if (isEnabled())
        setHighlight(true);
}

void SettingsProtocolViewCell::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHighlight(false);
}

void SettingsProtocolViewCell::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    setHighlight(true);
}

// Losing focus keeps the highlight while the pointer is still over the row, so hover and focus can
// share one flag.
void SettingsProtocolViewCell::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    setHighlight(underMouse());
}

void SettingsProtocolViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Counts only when the left button is let go inside the row, so pressing and then dragging off
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_protocolType)
        Q_EMIT rowClicked(*m_protocolType);
}

void SettingsProtocolViewCell::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter are separate keys in Qt, so both are listed. They take the
    // same route as a mouse click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        m_protocolType) {
        event->accept();
        Q_EMIT rowClicked(*m_protocolType);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsProtocolViewCell::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Focus is tested besides the highlight because leaveEvent clears the flag even on a focused
    // row, which must still show its ring.
    if (!m_rowSelected && !m_highlight && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The list's row look: the selected row filled, a hovered one at half strength, kept 5 points
    // off its neighbours and rounded by 5.
    SelectableTableRowView row;
    row.setCornerRadius(5);
    row.setTableViewIntercellSpacing(QSizeF(1, 5));
    QColor fill = NSColor::hoverBackground();
    if (!m_rowSelected)
        fill.setAlphaF(0.5);
    row.setSelectedColor(fill);
    row.drawSelection(&painter, QRectF(rect()));
    if (hasFocus()) {
        // The ring uses the rectangle and the radius of 5 that the fill has, so it runs along the
        // fill's edge instead of the widget's.
        const QRectF area = row.selectionRect(QRectF(rect()));
        painter.setPen(QPen(NSColor::lightAccentBlue(), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area, 5, 5);
    }
}
