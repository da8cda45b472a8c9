#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;

// The view of one language in the language menu: its flag and its name on a background that
// lights up while the pointer (or the keyboard) is on it. A click or Return reports it.
class HoverMenuItemView : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor hoverColor{0x99, 0xBE, 0xF6};  // #99BEF6
    static inline const QColor normalColor{0x16, 0x1E, 0x2C}; // #161E2C
    static constexpr QSize itemSize{166, 32};

    HoverMenuItemView(const QString &title, const QString &flagImageName, QSize size = itemSize,
                      QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_textLabel; }
    QLabel *flagImageView() const { return m_flagImageView; }
    // The menu item that shows this view; not owned.
    QAction *menuItem() const { return m_menuItem; }
    void setMenuItem(QAction *item) { m_menuItem = item; }

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    QColor backgroundColor() const { return m_highlighted ? hoverColor : normalColor; }

    void setFlag(const QString &imageName);
    void setTitle(const QString &title);

Q_SIGNALS:
    void clicked(HoverMenuItemView *view);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateTextColor();

    QLabel *m_textLabel = nullptr;
    QLabel *m_flagImageView = nullptr;
    QString m_flagImageName;
    QPointer<QAction> m_menuItem;
    bool m_highlighted = false;
};
