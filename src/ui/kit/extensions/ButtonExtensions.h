#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QAbstractButton;

namespace buttonstyle {
inline const QColor titleStyleDefaultColor = QColor(Qt::white);
constexpr Qt::Alignment titleStyleDefaultAlignment = Qt::AlignHCenter;
constexpr const char *contentMinWidthIdentifier = "nsButtonContentPaddingMinWidth";
// Dynamic property holding the title alignment, for buttons that paint their own title.
constexpr const char *titleAlignmentProperty = "titleAlignment";
} // namespace buttonstyle

// Styles the current title: text colour, horizontal alignment and font (the button's own when none).
void applyTitleStyle(QAbstractButton *button, const QColor &color = buttonstyle::titleStyleDefaultColor,
                     Qt::Alignment alignment = buttonstyle::titleStyleDefaultAlignment,
                     const std::optional<QFont> &font = std::nullopt);

// Sets the title, then styles it with color, centred, in the button's font.
void setTitle(QAbstractButton *button, const QString &title,
              const QColor &color = buttonstyle::titleStyleDefaultColor);

// Keeps the button at least 2 x padding + max(icon width, content width) wide; the minimum is
// replaced on every call. Returns the width applied.
int updateContentMinWidth(QAbstractButton *button, int padding,
                          const char *identifier = buttonstyle::contentMinWidthIdentifier);
