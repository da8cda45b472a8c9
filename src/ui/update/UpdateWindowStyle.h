#pragma once

#include <QString>

class QLabel;
class QPushButton;

// The update window's shared look: texts and the two kinds of buttons.
namespace updatestyle {

constexpr int kButtonHeight = 32;

void styleTitle(QLabel *label);
void styleMessage(QLabel *label);
// The main action: filled blue, white title.
void stylePrimary(QPushButton *button);
// The secondary action: outlined.
void styleSecondary(QPushButton *button);
// Title and accessible name together.
void setButtonTitle(QPushButton *button, const QString &title);

} // namespace updatestyle
