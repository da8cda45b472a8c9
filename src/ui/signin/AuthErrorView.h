#pragma once

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

// The sign-in window's error banner: title, description, close and try-again buttons, and for
// the App Management problem a link to the steps that grant the permissions. It reads to
// assistive technology as an alert named by its title, announced each time it reports.
class AuthErrorView : public QFrame
{
    Q_OBJECT

public:
    enum class Type { error, appManagementBlocked };

    explicit AuthErrorView(QWidget *parent = nullptr);

    void configure(Type type, const QString &title, const QString &description,
                   const std::optional<QString> &buttonTitle = std::nullopt);
    Type type() const { return m_type; }
    QString title() const;
    QString description() const;
    // Its owner gives it the localized name.
    QPushButton *closeButton() const { return m_closeButton; }

Q_SIGNALS:
    void cancelTap();
    void tryAgainTap();
    void updateNowTap();
    void openSystemSettingsTap();
    void sizeChanged(QWidget *view, int newHeight);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor accentColor() const;

    Type m_type = Type::error;
    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_closeButton;
    QPushButton *m_tryAgainButton;
    QPushButton *m_settingsButton;
};
