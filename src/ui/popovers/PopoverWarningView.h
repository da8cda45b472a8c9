#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/popovers/PopoverView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class NSButtonWithHandCursor;
class PopoverSpinner;
class QLabel;

namespace linguaset {
class Localizer;
}

// The plain confirmation before quit, sign-out or uninstall: title, explanation, a confirm
// button that shows a spinner while the daemon decides, and Cancel. An error line appears when
// the attempt failed without a verdict (the confirm button is usable again for a retry).
class PopoverWarningView : public QWidget, public PopoverView, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit PopoverWarningView(linguaset::Localizer &localizer, QWidget *parent = nullptr);
    ~PopoverWarningView() override;

    PopoverViewDelegate *delegate() const override { return m_delegate; }
    void setDelegate(PopoverViewDelegate *delegate) override { m_delegate = delegate; }
    void configure(const PopoverViewStateWrapper &state) override;
    void showFailure(const QString &text) override;
    void setConfirmBlocked(bool blocked) override;

    void configureFor(PopoverWarningViewState state);
    // The daemon did not answer: says the service is not answering and what to do; only Close.
    void showServiceNotAnswering();
    bool isShowingServiceNotAnswering() const { return m_notAnswering; }
    void startLoading();
    void stopLoading();
    void confirmTap();
    void cancelTap();
    void updateTexts();
    void updateLocale() override { updateTexts(); }

    bool isLoading() const { return m_loading; }
    QLabel *warningTitleField() const { return m_warningTitleField; }
    QLabel *warningDescriptionField() const { return m_warningDescriptionField; }
    QLabel *errorField() const { return m_errorField; }
    NSButtonWithHandCursor *confirmButton() const { return m_confirmButton; }
    NSButtonWithHandCursor *cancelButton() const { return m_cancelButton; }
    PopoverSpinner *spinner() const { return m_spinner; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeSpinner();

    linguaset::Localizer &m_localizer;
    PopoverViewDelegate *m_delegate = nullptr;
    QLabel *m_warningTitleField;
    QLabel *m_warningDescriptionField;
    QLabel *m_errorField;
    PopoverSpinner *m_spinner;
    NSButtonWithHandCursor *m_confirmButton;
    NSButtonWithHandCursor *m_cancelButton;
    std::optional<QString> m_confirmButtonText;
    bool m_loading = false;
    bool m_notAnswering = false;
};
