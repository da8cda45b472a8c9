/*
 * Lays out a heading above three equally wide phone slots and fills the slots from a stored list.
 * A new list and a language change both end in reloadPhoneNumbers(), which matches list positions
 * to slots from left to right. The heading gets its text from the localizer alone, so it is set
 * apart from the numbers.
 */
#include "ui/support/ContactInfoView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/support/PhoneNumberView.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

ContactInfoView::ContactInfoView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("contactInfoView"));
    m_haveQuestionTitleField = new QLabel(this);
    m_haveQuestionTitleField->setObjectName(QStringLiteral("haveQuestionTitleField"));
    m_haveQuestionTitleField->setFont(FontConstants::interMedium(14));
    QPalette palette = m_haveQuestionTitleField->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_haveQuestionTitleField->setPalette(palette);

    m_phoneNumberViewLeft = new PhoneNumberView(this);
    m_phoneNumberViewCenter = new PhoneNumberView(this);
    m_phoneNumberViewRight = new PhoneNumberView(this);
    m_phoneNumberViewLeft->setObjectName(QStringLiteral("phoneNumberViewLeft"));
    m_phoneNumberViewCenter->setObjectName(QStringLiteral("phoneNumberViewCenter"));
    m_phoneNumberViewRight->setObjectName(QStringLiteral("phoneNumberViewRight"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_haveQuestionTitleField);
    // Equal columns, so a hidden slot keeps its place.
    auto *slots = new QGridLayout;
    slots->setHorizontalSpacing(16);
    slots->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    // A hidden widget normally gives up its space in a layout. Retaining its size and giving each
    // column the same stretch keeps a lone number in the left third.
    for (PhoneNumberView *view : phoneNumberViews()) {
        QSizePolicy policy = view->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        view->setSizePolicy(policy);
        slots->addWidget(view, 0, column);
        slots->setColumnStretch(column, 1);
        ++column;
    }
    layout->addLayout(slots);
    // Observing starts last because updateLocale() touches the heading and all three slots, which
    // must exist by then.
    updateTexts();
    reloadPhoneNumbers();
    startObserveLocalization(m_localizer);
}

void ContactInfoView::setPhoneNumbersData(const QList<SupportPhone> &phones)
{
    m_phoneNumbersData = phones;
    reloadPhoneNumbers();
}

void ContactInfoView::reloadPhoneNumbers()
{
    const QList<PhoneNumberView *> views = phoneNumberViews();
    // With two numbers, slots 0 and 1 are filled and slot 2 is hidden; with five, indexes 3 and 4
    // are never reached. An empty list hides all three slots.
    for (int i = 0; i < views.size(); ++i) {
        if (i < m_phoneNumbersData.size()) {
            views.at(i)->configure(m_phoneNumbersData.at(i));
            views.at(i)->show();
        } else {
            views.at(i)->hide();
        }
    }
}

void ContactInfoView::updateTexts()
{
    m_haveQuestionTitleField->setText(m_localizer.text(271));
}

void ContactInfoView::updateLocale()
{
    updateTexts();
    reloadPhoneNumbers();
}
