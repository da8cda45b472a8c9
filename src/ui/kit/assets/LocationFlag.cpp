/*
 * Finds the picture for a location by trying one origin after another and taking the first
 * readable image. countryFlag() tries the resource path itself, then turns its base name into a
 * two-letter code for the kit's images and after that for the system folder; locationFlag() puts
 * the globe in place of a null result. Images from the system folder sit in one shared record
 * behind a mutex, so setSystemFolder() changes the folder and drops the old images in one step.
 */
#include "ui/kit/assets/LocationFlag.h"

#include "ui/kit/assets/ImageResource.h"
#include "ui/kit/assets/ResourceBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <optional>

namespace {

// A flag file larger than this is not read.
constexpr qint64 kMaxFlagFileBytes = 512 * 1024;

// Country codes of the kit's flag images.
QString kitFlagName(const QString &code)
{
    // A code missing here gives a null string, which countryFlag() takes as no kit flag; "uk" and
    // "gb" share one image.
    static const QHash<QString, QString> names{
        {QStringLiteral("de"), QStringLiteral("Flag-de")},
        {QStringLiteral("es"), QStringLiteral("Flag-es")},
        {QStringLiteral("fr"), QStringLiteral("Flag-fr")},
        {QStringLiteral("gb"), QStringLiteral("Flag-gb")},
        {QStringLiteral("uk"), QStringLiteral("Flag-gb")},
        {QStringLiteral("it"), QStringLiteral("Flag-it")},
        {QStringLiteral("us"), QStringLiteral("flag_usa_debug")},
    };
    return names.value(code);
}

bool isReadable(const NSImage &image)
{
    return !image.isNull() && !image.size().isEmpty();
}

// The system's flags read so far (a null image for a code without one), and their folder.
struct SystemFlags
{
    QMutex mutex;
    QString folder = QStringLiteral("/usr/share/iso-flags-svg/country-squared");
    QHash<QString, NSImage> images;
};

SystemFlags &systemFlags()
{
    static SystemFlags flags;
    return flags;
}

NSImage readSvg(const QString &path)
{
    QFile file(path);
    // The size is checked before opening, so an oversized file is turned away unread; a missing
    // file has size 0 and fails at open().
    if (file.size() > kMaxFlagFileBytes || !file.open(QIODevice::ReadOnly))
        return {};
    file.close();
    const NSImage image = NSImage::fromSvgFile(path);
    return isReadable(image) ? image : NSImage();
}

NSImage systemFlag(const QString &code)
{
    SystemFlags &flags = systemFlags();
    QString folder;
    {
        QMutexLocker lock(&flags.mutex);
        if (const auto found = flags.images.constFind(code); found != flags.images.cend())
            return *found;
        // Copied under the lock so that the file can be read after its release, without holding up
        // other callers.
        folder = flags.folder;
    }
    const NSImage image =
        folder.isEmpty()
            ? NSImage()
            : readSvg(folder + u'/' + (code == u"uk" ? QStringLiteral("gb") : code) + QStringLiteral(".svg"));
    QMutexLocker lock(&flags.mutex);
    // The folder may have changed during the read, and storing then would put an old folder's flag
    // among the new ones. A null image is stored too, so later calls do not look for a missing
    // file again.
    if (flags.folder == folder)
        flags.images.insert(code, image);
    return image;
}

// A flag of our own or of the system for the source; null when there is none.
NSImage countryFlag(const QString &iconSource)
{
    const QString source = iconSource.trimmed();
    if (!source.startsWith(u":/"))
        return {};
    if (source.endsWith(u".svg", Qt::CaseInsensitive) && QFile::exists(source)) {
        const NSImage image = NSImage::fromSvgFile(source);
        if (isReadable(image))
            return image;
    }
    static const QRegularExpression codePattern(QStringLiteral("^[a-z]{2}$"));
    // Only the last suffix is dropped and case is ignored: ":/flags/DE.svg" gives "de", while
    // ":/flags/de.old.svg" gives "de.old" and fails the pattern.
    const QString code = QFileInfo(source).completeBaseName().toLower();
    if (!codePattern.match(code).hasMatch())
        return {};
    const QString name = kitFlagName(code);
    if (!name.isEmpty() && ImageResource::allNames().contains(name)) {
        const NSImage image = ImageResource(name, ResourceBundle::main()).image();
        if (isReadable(image))
            return image;
    }
    return systemFlag(code);
}

} // namespace

NSImage locationFlag(const QString &iconSource)
{
    const NSImage flag = countryFlag(iconSource);
    return flag.isNull() ? locationflag::globe() : flag;
}

namespace locationflag {

NSImage globe()
{
    static const NSImage image = ImageResource::flagGlobe().image();
    return image;
}

QString systemFolder()
{
    QMutexLocker lock(&systemFlags().mutex);
    return systemFlags().folder;
}

void setSystemFolder(const QString &folder)
{
    QMutexLocker lock(&systemFlags().mutex);
    systemFlags().folder = folder;
    systemFlags().images.clear();
}

} // namespace locationflag
