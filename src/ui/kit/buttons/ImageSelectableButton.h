#pragma once

#include "ui/kit/buttons/HoverableBgButton.h"

// A tab-like button: setting isSelected shows selectedImage in selectedImageTintColor, or
// defaultImage in defaultImageTintColor; without the matching tint the image stays as it is.
// Images and tints only take effect at the next change of isSelected.
class ImageSelectableButton : public HoverableBgButton
{
    Q_OBJECT

public:
    explicit ImageSelectableButton(QWidget *parent = nullptr);

    NSImage selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const NSImage &image) { m_selectedImage = image; }
    NSImage defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const NSImage &image) { m_defaultImage = image; }
    QColor selectedImageTintColor() const { return m_selectedImageTintColor; }
    void setSelectedImageTintColor(const QColor &color) { m_selectedImageTintColor = color; }
    QColor defaultImageTintColor() const { return m_defaultImageTintColor; }
    void setDefaultImageTintColor(const QColor &color) { m_defaultImageTintColor = color; }

    bool isSelected() const { return m_isSelected; }
    virtual void setSelected(bool selected);

private:
    NSImage m_selectedImage;
    NSImage m_defaultImage;
    QColor m_selectedImageTintColor;
    QColor m_defaultImageTintColor;
    bool m_isSelected = false;
};
