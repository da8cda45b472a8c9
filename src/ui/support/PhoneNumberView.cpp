/*
 * Stacks a region name above a phone number in two labels whose text can be selected with the
 * mouse. The constructor leaves both labels empty; configure() fills them and may be called again
 * with another entry.
 */
#include "ui/support/PhoneNumberView.h"

#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(QWidget *parent, const QString &name, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // QLabel guesses the format by default and would render text that looks like markup; plain
    // text shows the entry's strings literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

PhoneNumberView::PhoneNumberView(QWidget *parent) : QWidget(parent)
{
    m_regionTitleField =
        plainLabel(this, QStringLiteral("regionTitleField"), FontConstants::interRegular(12),
                   NSColor::fromFormerHex(QStringLiteral("#6F9CD9"), QStringLiteral("#6F9CD9")));
    m_phoneNumberField =
        plainLabel(this, QStringLiteral("phoneNumberField"), FontConstants::interMedium(14), Qt::white);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_regionTitleField);
    layout->addWidget(m_phoneNumberField);
}

void PhoneNumberView::configure(const SupportPhone &phone)
{
    m_regionTitleField->setText(phone.country);
    m_phoneNumberField->setText(phone.number);
    // The joined name, such as "Region 123", lets assistive tools announce the slot as one item.
    setAccessibleName(phone.country + QLatin1Char(' ') + phone.number);
}
