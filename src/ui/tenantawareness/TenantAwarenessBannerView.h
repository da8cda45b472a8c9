/*
 * Declares a banner that is filled by configure and reports clicks through two signals, while its
 * accessors hand out the child widgets it keeps.
 */
#pragma once

#include <QWidget>

#include <optional>

class NSButtonWithHandCursor;
class QLabel;
class QToolButton;

// The tenant-awareness window's banner: an error or the trusted-network notice, with an optional
// action button and a close button.
class TenantAwarenessBannerView : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { error, trustedNetwork };

    explicit TenantAwarenessBannerView(QWidget *parent = nullptr);

    void configure(Kind kind, const QString &title, const QString &description,
                   const std::optional<QString> &buttonTitle);
    Kind notificationType() const { return m_kind; }

    QLabel *titleField() const { return m_titleField; }
    QLabel *descriptionField() const { return m_descriptionField; }
    NSButtonWithHandCursor *actionButton() const { return m_actionButton; }
    QToolButton *closeButton() const { return m_closeButton; }

Q_SIGNALS:
    // Emitted by the close button; the banner does not hide itself.
    void cancelTap();
    void tryAgainTap();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Read at paint time, so a change needs update().
    Kind m_kind = Kind::error;
    // The four widgets are children of the banner and are deleted with it by Qt.
    QLabel *m_titleField;
    QLabel *m_descriptionField;
    NSButtonWithHandCursor *m_actionButton;
    QToolButton *m_closeButton;
};
