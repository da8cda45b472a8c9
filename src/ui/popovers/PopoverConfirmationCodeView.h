#pragma once

#include "ui/popovers/PopoverCodeView.h"

// The code the daemon issued, shown for the user to type back (at most six digits).
class PopoverConfirmationCodeView : public PopoverCodeView
{
    Q_OBJECT

public:
    static constexpr int CODE_MAX_ALLOWS_LENGTH = 6;

    explicit PopoverConfirmationCodeView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void configure(const PopoverViewStateWrapper &state) override;
    void configureFor(PopoverConfirmationCodeViewState state);

    QString confirmationCode() const { return m_confirmationCode; }
    // Shows the code at once.
    void setConfirmationCode(const QString &code);
    void clearCodes() override;
    void updateTexts() override;

    QLabel *generatedCodeField() const { return m_generatedCodeField; }

protected:
    QString errorText() const override;

private:
    QString m_confirmationCode;
    QLabel *m_generatedCodeField;
};
