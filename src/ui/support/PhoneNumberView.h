/*
 * Declares a widget that shows one support entry in two labels, which are its child widgets and
 * are deleted with it.
 */
#pragma once

#include "platform/vpnapi/SupportPhone.h"

#include <QWidget>

class QLabel;

// One support number under its region's name.
class PhoneNumberView : public QWidget
{
    Q_OBJECT

public:
    explicit PhoneNumberView(QWidget *parent = nullptr);

    // Overwrites both texts, leaving nothing of the previous entry.
    void configure(const SupportPhone &phone);

    QLabel *regionTitleField() const { return m_regionTitleField; }
    QLabel *phoneNumberField() const { return m_phoneNumberField; }

private:
    QLabel *m_regionTitleField;
    QLabel *m_phoneNumberField;
};
