#pragma once

#include "platform/localization/UILocalizableObserver.h"

#include <QWidget>

class QPushButton;

class LocationTopViewDelegate
{
public:
    virtual ~LocationTopViewDelegate() = default;
    virtual void didTapSettings() = 0;
    virtual void didTapGoBack() = 0;
};

// A top bar with a go-back and a settings button; taps go to the delegate.
class LocationTopView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    explicit LocationTopView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    static QColor titleColor(); // "#F6FAFF"

    void setDelegate(LocationTopViewDelegate *delegate) { m_delegate = delegate; }
    QPushButton *goBackButton() const { return m_goBackButton; }
    QPushButton *settingsButton() const { return m_settingsButton; }

    // Titles in the current language, in white.
    void setLocalizedTitles();
    void updateLocale() override;

private:
    void setupUI();
    void setTitle(QPushButton *button, const QString &title, const QColor &color);

    linguaset::Localizer &m_localizer;
    QPushButton *m_goBackButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    LocationTopViewDelegate *m_delegate = nullptr;
};
