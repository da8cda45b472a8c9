#pragma once

#include "ui/kit/buttons/TintedImageButton.h"

#include <QCursor>

#include <optional>

// A button that shows its cursor (the pointing hand unless changed) over itself; with no
// cursor the pointer keeps the cursor of the view around it.
class NSButtonWithHandCursor : public TintedImageButton
{
    Q_OBJECT

public:
    explicit NSButtonWithHandCursor(QWidget *parent = nullptr);

    std::optional<QCursor> buttonCursor() const { return m_cursor; }
    void setButtonCursor(const std::optional<QCursor> &cursor);

private:
    std::optional<QCursor> m_cursor = QCursor(Qt::PointingHandCursor);
};
