/*
 * Shows one block of text on a dark rounded bubble. The setters only store text and alignment;
 * showEvent pushes them into the label through updateUI, so a text changed while the bubble is on
 * screen needs its own updateUI call. Width is the exception: once the view has been shown,
 * setFixedWidth applies it straight away.
 */
#include "ui/popovers/PopoverController.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSTextField.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Added to the numeric value of PopoverState, so the texts must keep the order of that enum: value
// 2 reads key 333.
constexpr int kTextKeyBase = 331; // trustedWiredNetwork .. swg
const QColor kBackground(0x2A, 0x2A, 0x2E);
} // namespace

PopoverController::PopoverController(const linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_popoverDescriptionField(new QLabel(this))
{
    setObjectName(QStringLiteral("PopoverController"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_popoverDescriptionField->setObjectName(QStringLiteral("popoverDescriptionField"));
    m_popoverDescriptionField->setFont(FontConstants::interRegular(12));
    QPalette palette = m_popoverDescriptionField->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_popoverDescriptionField->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(fieldHorizontalPadding / 2), 6, int(fieldHorizontalPadding / 2), 6);
    layout->addWidget(m_popoverDescriptionField);
}

void PopoverController::configure(PopoverState state)
{
    m_popupText = m_localizer.text(kTextKeyBase + int(state));
}

void PopoverController::setText(const QString &text, Qt::Alignment alignment)
{
    m_popupText = text;
    m_alignment = alignment;
}

void PopoverController::setFixedWidth(qreal width)
{
    m_fixedWidth = width;
    if (m_viewLoaded)
        applyFixedWidth();
}

void PopoverController::updateUI()
{
    m_popoverDescriptionField->setAlignment(m_alignment | Qt::AlignVCenter);
    NSTextField::setStyledText(m_popoverDescriptionField, m_popupText);
    // Comes after the text is set, because adjustSize has to measure the new text.
    applyFixedWidth();
}

void PopoverController::applyFixedWidth()
{
    if (!m_fixedWidth)
        return;
    // The padding is taken off once for both sides: a width of 224 leaves a label of 200, and
    // anything below 24 is held at 0.
    const int width = qMax(0, qRound(*m_fixedWidth - fieldHorizontalPadding));
    m_popoverDescriptionField->setWordWrap(true);
    // One width constraint, made once and then only updated.
    m_fixedWidthConstraint = width;
    m_popoverDescriptionField->setFixedWidth(width);
    adjustSize();
}

void PopoverController::showEvent(QShowEvent *event)
{
    m_viewLoaded = true;
    updateUI();
    QWidget::showEvent(event);
}

void PopoverController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}
