#pragma once

#include <QColor>
#include <QString>

class HoverableBgButton;
class QLabel;
class QWidget;

// The look the signed-out views share: the blue sign-in buttons and the text colours.
namespace qauisignedout {

inline constexpr int panelWidth = 320;
inline constexpr int signInButtonHeight = 36;

QColor titleColor();
QColor descriptionColor();
QColor bannerBackground();
QColor bannerBorder();

// A blue button with a white title that Return, Enter and Space press.
HoverableBgButton *makeSignInButton(const QString &objectName, QWidget *parent = nullptr);
// Sets the button's title (white, centred) and its accessible name.
void setButtonTitle(HoverableBgButton *button, const QString &title);
// The height the content's layout needs at that width now, with every size its widgets cached
// along the way asked again (banners come and go within one turn of the event loop).
int fittingHeight(QWidget *content, int width);
// A label for plain text (markup shown as typed) that wraps.
QLabel *makeTextLabel(const QString &objectName, int size, bool medium, const QColor &color,
                      QWidget *parent = nullptr);

} // namespace qauisignedout
