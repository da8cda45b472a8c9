/*
 * Keeps a selected flag and picks a tinted image whenever the flag is set. The constructor just
 * stores the two starting images; it hands none to the button before setSelected runs.
 */
#include "ui/kit/buttons/ImageSelectableButton.h"

ImageSelectableButton::ImageSelectableButton(QWidget *parent)
    : HoverableBgButton(parent),
      m_selectedImage(NSImage::imageNamed(QStringLiteral("networksCrossImageHover"))),
      m_defaultImage(NSImage::imageNamed(QStringLiteral("networksCrossImage")))
{
}

void ImageSelectableButton::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
    if (selected && m_selectedImageTintColor.isValid())
        setImage(m_selectedImage.tinted(m_selectedImageTintColor));
    else if (m_defaultImageTintColor.isValid())
        setImage(m_defaultImage.tinted(m_defaultImageTintColor));
}
