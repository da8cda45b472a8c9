#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "platform/vpnapi/SupportPhone.h"

#include <QList>
#include <QWidget>

class PhoneNumberView;
class QLabel;

namespace linguaset {
class Localizer;
}

// The support tab's contact block: a heading and up to three numbers in fixed slots (left,
// centre, right); later numbers are kept but not shown, slots without a number are hidden.
class ContactInfoView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit ContactInfoView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void setPhoneNumbersData(const QList<SupportPhone> &phones);
    const QList<SupportPhone> &phoneNumbersData() const { return m_phoneNumbersData; }
    QList<PhoneNumberView *> phoneNumberViews() const
    {
        return {m_phoneNumberViewLeft, m_phoneNumberViewCenter, m_phoneNumberViewRight};
    }
    QLabel *haveQuestionTitleField() const { return m_haveQuestionTitleField; }

    void updateLocale() override;

private:
    void reloadPhoneNumbers();
    void updateTexts();

    linguaset::Localizer &m_localizer;
    QList<SupportPhone> m_phoneNumbersData;
    QLabel *m_haveQuestionTitleField;
    PhoneNumberView *m_phoneNumberViewLeft;
    PhoneNumberView *m_phoneNumberViewCenter;
    PhoneNumberView *m_phoneNumberViewRight;
};
