#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

// A dark tooltip window with one text, shown below a widget. A transient popover also closes
// when the user presses the mouse anywhere outside it.
class TooltipPopover : public QWidget
{
    Q_OBJECT

public:
    enum class Behavior { ApplicationDefined, Transient };

    explicit TooltipPopover(QWidget *parent = nullptr);
    ~TooltipPopover() override;

    Behavior behavior() const { return m_behavior; }
    void setBehavior(Behavior behavior) { m_behavior = behavior; }

    // Stored for the next show.
    void setText(const QString &text, Qt::Alignment alignment);
    QString text() const { return m_text; }
    Qt::Alignment alignment() const { return m_alignment; }

    // Wraps the text at this width (minus the margins) and keeps the popover that wide.
    void setContentWidth(qreal width);
    std::optional<qreal> contentWidth() const { return m_width; }

    // The shown text (what the popover displays now).
    QString shownText() const;

    // Shows the popover centred below anchor.
    void showBelow(QWidget *anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_label;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    std::optional<qreal> m_width;
    Behavior m_behavior = Behavior::ApplicationDefined;
};
