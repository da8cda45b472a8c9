#pragma once

#include "ui/kit/buttons/PopoverState.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace linguaset {
class Localizer;
}

// The content of a tooltip popover: one multi-line text. Text, alignment and width are stored
// and applied when the popover is about to show.
class PopoverController : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal fieldHorizontalPadding = 24;

    explicit PopoverController(const linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void configure(PopoverState state);
    void setText(const QString &text, Qt::Alignment alignment);
    // Width of the text area including the horizontal inset; applied at once when the view is loaded.
    void setFixedWidth(qreal width);
    void updateUI();
    void applyFixedWidth();

    QString popupText() const { return m_popupText; }
    Qt::Alignment alignment() const { return m_alignment; }
    std::optional<qreal> fixedWidth() const { return m_fixedWidth; }
    // The field's width constraint, once made.
    std::optional<int> fixedWidthConstraint() const { return m_fixedWidthConstraint; }
    QLabel *popoverDescriptionField() const { return m_popoverDescriptionField; }
    bool isViewLoaded() const { return m_viewLoaded; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const linguaset::Localizer &m_localizer;
    QLabel *m_popoverDescriptionField;
    QString m_popupText;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    std::optional<qreal> m_fixedWidth;
    std::optional<int> m_fixedWidthConstraint;
    bool m_viewLoaded = false;
};
