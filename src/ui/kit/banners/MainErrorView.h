#pragma once

#include "ui/kit/banners/NotificationPopupType.h"

#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
namespace linguaset {
class Localizer;
}

// Told of a view's new height.
class SizeChangeableViewDelegate
{
public:
    virtual ~SizeChangeableViewDelegate() = default;
    virtual void sizeChanged(QWidget *view, int newHeight) = 0;
};

// The owner of a banner: its buttons, a click on an update banner and its height.
class MainErrorViewDelegate : public SizeChangeableViewDelegate
{
public:
    virtual void cancelTap() = 0;
    virtual void tryAgainTap() = 0;
    virtual void updateNowTap() = 0;
    virtual void onNotificationTap() = 0;
    virtual void openSystemSettingsTap() {}
};

// The banner at the top of a full-window screen: a coloured marker, a title, a wrapping
// description, an action button and a close button, set up by kind. Configuring does not show
// it; the owner shows and hides it and sizes it to the height it reports. Texts are plain text.
// A banner that reports a failure reads to assistive technology as an alert named by its title,
// announced each time it reports.
class MainErrorView : public QFrame
{
    Q_OBJECT

public:
    // Top margin, title line, spacing and bottom margin around the description.
    static constexpr int kChromeHeight = 14 + 17 + 4 + 22;
    // The description is cut after this many lines (the whole text stays in its tool tip).
    static constexpr int kMaxDescriptionLines = 8;

    explicit MainErrorView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void setDelegate(MainErrorViewDelegate *delegate) { m_delegate = delegate; }
    MainErrorViewDelegate *delegate() const { return m_delegate; }

    // Texts, look and buttons by kind; reports the new height to the delegate.
    void configure(const NotificationPopupType &type, const std::optional<QString> &title,
                   const QString &description, const std::optional<QString> &buttonTitle = std::nullopt);

    NotificationPopupType notificationType() const { return m_type; }
    QColor indicatorColor() const { return m_look.indicatorColor; }
    // The height the banner needs at its current width.
    int requiredHeight() const;
    // Places the texts and buttons for the current size (also while hidden).
    void layoutContent();

    QLabel *titleField() const { return m_titleField; }
    QLabel *descriptionField() const { return m_descriptionField; }
    QPushButton *tryAgainButton() const { return m_tryAgainButton; }
    QPushButton *closeButton() const { return m_closeButton; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onActionButton();
    int descriptionWidth() const;
    int descriptionHeight(int width) const;
    void setActionTitle(const QString &title, bool link);

    linguaset::Localizer &m_localizer;
    MainErrorViewDelegate *m_delegate = nullptr;
    NotificationPopupType m_type;
    MainErrorViewLook m_look;
    QString m_title;
    QLabel *m_titleField;
    QLabel *m_descriptionField;
    QPushButton *m_tryAgainButton;
    QPushButton *m_closeButton;
};
