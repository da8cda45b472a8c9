/*
 * Defines the shared image records and the name list from the header's macro list, and leaves
 * loading to NSImage.
 */
#include "ui/kit/assets/ImageResource.h"

NSImage ImageResource::image() const
{
    return NSImage::imageNamed(m_name, m_bundle);
}

#define VIV_DEFINE_IMAGE_RESOURCE(accessor, name)                                                            \
    const ImageResource &ImageResource::accessor()                                                           \
    {                                                                                                        \
        static const ImageResource resource(QStringLiteral(name), ResourceBundle::main());                   \
        return resource;                                                                                     \
    }
// A record is created when its accessor is first called, and C++ makes that initialisation
// thread-safe; later calls return the same object.
VIV_IMAGE_RESOURCES(VIV_DEFINE_IMAGE_RESOURCE)
#undef VIV_DEFINE_IMAGE_RESOURCE

const QStringList &ImageResource::allNames()
{
#define VIV_IMAGE_NAME(accessor, name) QStringLiteral(name),
    // The trailing comma of the last row is allowed in a braced list.
    static const QStringList names = {VIV_IMAGE_RESOURCES(VIV_IMAGE_NAME)};
#undef VIV_IMAGE_NAME
    return names;
}
