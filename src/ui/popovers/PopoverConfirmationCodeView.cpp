/*
 * Adds to the shared code panel a label with the code the user has to type. configureFor sets the
 * texts for an operation, while the code arrives separately through setConfirmationCode and stays
 * until clearCodes or another code replaces it.
 */
#include "ui/popovers/PopoverConfirmationCodeView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSTextField.h"
#include "ui/popovers/PopoverStyle.h"

#include <QLabel>

PopoverConfirmationCodeView::PopoverConfirmationCodeView(linguaset::Localizer &localizer, QWidget *parent)
    : PopoverCodeView(localizer, CODE_MAX_ALLOWS_LENGTH, QStringLiteral("popoverConfirmationCodeView"),
                      parent)
{
    m_generatedCodeField = new QLabel(this);
    m_generatedCodeField->setObjectName(QStringLiteral("generatedCodeField"));
    // Plain text keeps QLabel from reading a code as markup.
    m_generatedCodeField->setTextFormat(Qt::PlainText);
    m_generatedCodeField->setAlignment(Qt::AlignCenter);
    m_generatedCodeField->setFixedHeight(52);
    // The code cannot be selected with the mouse, so it has to be typed and not copied.
    m_generatedCodeField->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = FontConstants::named(QStringLiteral("Inter-SemiBold"), 28);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    m_generatedCodeField->setFont(font);
    m_generatedCodeField->setStyleSheet(
        QStringLiteral("QLabel#generatedCodeField { color: %1; background: #EEF2F8; "
                       "border-radius: 8px; }")
            .arg(popoverstyle::titleColor().name()));
    insertAboveCaption(m_generatedCodeField);
    // Called here because updateTexts needs errorText, which is pure virtual in the base class and
    // out of reach of its constructor.
    updateTexts();
    stopLoading();
}

void PopoverConfirmationCodeView::configure(const PopoverViewStateWrapper &state)
{
    // States meant for other panels are ignored and leave this one as it was.
    if (state.kind == PopoverViewStateWrapper::Case::confirmationCode)
        configureFor(PopoverConfirmationCodeViewState(state.operation));
}

void PopoverConfirmationCodeView::configureFor(PopoverConfirmationCodeViewState state)
{
    const int operation = int(state);
    resetFor(operation, m_localizer.text(243 + operation));
    NSTextField::setStyledText(confirmationDescriptionField(), m_localizer.text(246 + operation));
    const QFont emphasis = FontConstants::named(QStringLiteral("Inter-Medium"), 14);
    NSTextField::applyFont(confirmationDescriptionField(), m_localizer.text(250), emphasis);
}

void PopoverConfirmationCodeView::setConfirmationCode(const QString &code)
{
    m_confirmationCode = code;
    m_generatedCodeField->setText(code);
    m_generatedCodeField->setAccessibleName(code);
}

void PopoverConfirmationCodeView::clearCodes()
{
    PopoverCodeView::clearCodes();
    // An empty code wipes the stored copy, the label and its accessible name together, so screen
    // readers do not keep the old one.
    setConfirmationCode(QString());
}

void PopoverConfirmationCodeView::updateTexts()
{
    PopoverCodeView::updateTexts();
    // The error line is refilled even while hidden.
    errorField()->setText(errorText());
}

QString PopoverConfirmationCodeView::errorText() const
{
    return m_localizer.text(177);
}
