#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/popovers/PopoverView.h"

#include <QWidget>

#include <optional>

class ConfirmationCodeFormatter;
class NSButtonWithHandCursor;
class PopoverSpinner;
class QLabel;
class QLineEdit;

namespace linguaset {
class Localizer;
}

// What the confirmation-code and administrator-code panels share: title, explanation, a digits
// only entry field, an error line, the quit button with its busy spinner, and Cancel. Return in
// the field runs the quit action, but never while the panel is busy.
class PopoverCodeView : public QWidget, public PopoverView, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    ~PopoverCodeView() override;

    PopoverViewDelegate *delegate() const override { return m_delegate; }
    void setDelegate(PopoverViewDelegate *delegate) override { m_delegate = delegate; }
    QString enteredCode() const override;
    void showFailure(const QString &text) override;
    void setConfirmBlocked(bool blocked) override;
    void clearCodes() override;

    virtual void showError();
    // The daemon refused the typed code: the error line, and an empty field for the next one
    // (a new code is never appended to a refused one).
    void showRefusal();
    // The code was not judged (too early): kept, but selected so that typing replaces it.
    void selectEnteredCode();
    void hideError();
    void startLoading();
    void stopLoading();
    void quitTap();
    virtual void cancelTap();
    void updateLocale() override { updateTexts(); }
    virtual void updateTexts();

    bool isLoading() const { return m_loading; }
    bool isErrorShown() const;
    QLabel *confirmationTitleField() const { return m_confirmationTitleField; }
    QLabel *confirmationDescriptionField() const { return m_confirmationDescriptionField; }
    QLabel *enterCodeLabelField() const { return m_enterCodeLabelField; }
    QLineEdit *enterCodeField() const { return m_enterCodeField; }
    QLabel *errorField() const { return m_errorField; }
    NSButtonWithHandCursor *quitButton() const { return m_quitButton; }
    NSButtonWithHandCursor *cancelButton() const { return m_cancelButton; }
    PopoverSpinner *spinner() const { return m_spinner; }
    ConfirmationCodeFormatter *formatter() const { return m_formatter; }

protected:
    PopoverCodeView(linguaset::Localizer &localizer, int maxLength, const QString &objectName,
                    QWidget *parent);

    // Where a subclass puts its own rows: above the caption, and above the buttons.
    void insertAboveCaption(QWidget *widget);
    // Beside the quit button in the button row: shown while the quit button is hidden.
    void insertInQuitButtonPlace(QWidget *widget);
    // Resets entry, error and busy state and applies the operation's texts.
    void resetFor(int operation, const QString &title);
    virtual bool isQuitTapAvailable() const { return true; }
    virtual QString errorText() const = 0;

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    linguaset::Localizer &m_localizer;

private:
    void placeSpinner();

    PopoverViewDelegate *m_delegate = nullptr;
    QLabel *m_confirmationTitleField;
    QLabel *m_confirmationDescriptionField;
    QLabel *m_enterCodeLabelField;
    QWidget *m_enterCodeFieldBg;
    QLineEdit *m_enterCodeField;
    QLabel *m_errorField;
    PopoverSpinner *m_spinner;
    NSButtonWithHandCursor *m_quitButton;
    NSButtonWithHandCursor *m_cancelButton;
    ConfirmationCodeFormatter *m_formatter;
    class QVBoxLayout *m_layout;
    class QHBoxLayout *m_buttons;
    std::optional<QString> m_quitButtonText;
    bool m_loading = false;
};
