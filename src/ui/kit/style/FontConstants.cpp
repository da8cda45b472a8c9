#include "ui/kit/style/FontConstants.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

#include <fontconfig/fontconfig.h>

#include <thread>

// Outside any namespace, as the resource initialiser requires.
static void initInterFontResources()
{
    Q_INIT_RESOURCE(inter_fonts);
}

namespace {

const QString kInterFamily = QStringLiteral("Inter");

struct Face
{
    const char16_t *suffix;
    QFont::Weight weight;
    bool italic;
};

constexpr Face kFaces[] = {
    {u"Thin", QFont::Thin, false},     {u"ExtraLight", QFont::ExtraLight, false},
    {u"Light", QFont::Light, false},   {u"Regular", QFont::Normal, false},
    {u"Medium", QFont::Medium, false}, {u"SemiBold", QFont::DemiBold, false},
    {u"Bold", QFont::Bold, false},     {u"ExtraBold", QFont::ExtraBold, false},
    {u"Black", QFont::Black, false},   {u"Italic", QFont::Normal, true},
};

// The faces built in (":/fonts"): file name, size, and the SHA-256 of the first 4 kB as hex text.
struct BundledFace
{
    const char16_t *file;
    qint64 size;
    const char *headDigest;
};
constexpr BundledFace kBundledFaces[] = {
#include "BundledFaces.inc"
    {nullptr, 0, nullptr},
};

// True when the system's font list already holds this very face: the file the build took it from,
// unchanged (same size, same table directory with each table's checksum). Registering the built-in
// copy as well would have the font database read every glyph of a second copy at start. Compared
// with what the build recorded, so the built-in copy is not read at all.
bool installedUnchanged(const BundledFace &face)
{
#ifdef VIV_INTER_SYSTEM_DIR
    static const bool interInstalled = QFontDatabase::families().contains(kInterFamily, Qt::CaseInsensitive);
    if (!interInstalled)
        return false;
    QFile file(QStringLiteral(VIV_INTER_SYSTEM_DIR "/") + QString::fromUtf16(face.file));
    if (file.size() != face.size || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    return !head.isEmpty() &&
           QCryptographicHash::hash(head.toHex(), QCryptographicHash::Sha256).toHex() == face.headDigest;
#else
    Q_UNUSED(face);
    return false;
#endif
}

// The thread reading the font configuration; joined before the font list is first read, or at exit.
struct ConfigurationReader
{
    std::thread thread;
    ~ConfigurationReader() { wait(); }
    void wait()
    {
        if (thread.joinable())
            thread.join();
    }
};

ConfigurationReader &configurationReader()
{
    static ConfigurationReader reader;
    return reader;
}

void setSize(QFont &font, qreal size)
{
    font.setPixelSize(qMax(1, qRound(size)));
}

} // namespace

void FontConstants::startReadingFontConfiguration()
{
    ConfigurationReader &reader = configurationReader();
    if (!reader.thread.joinable())
        reader.thread = std::thread([] { FcInit(); });
}

int FontConstants::registerBundledFaces()
{
    static int registered = -1;
    if (registered >= 0)
        return registered;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    initInterFontResources();
    // Qt's font list starts from the same configuration: one reading of it, not two at once.
    configurationReader().wait();
    registered = 0;
    for (const BundledFace *face = kBundledFaces; face->file; ++face) {
        if (installedUnchanged(*face)) {
            ++registered;
            continue;
        }
        // An uncompressed face is read in place, in the library's read-only data (shared, paged in
        // on use) rather than copied to the heap as a file read would.
        const QResource resource(QStringLiteral(":/fonts/") + QString::fromUtf16(face->file));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                : resource.uncompressedData();
        if (QFontDatabase::addApplicationFontFromData(data) >= 0)
            ++registered;
    }
    return registered;
}

bool FontConstants::isInterAvailable()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    registerBundledFaces();
    return QFontDatabase::families().contains(kInterFamily, Qt::CaseInsensitive);
}

QFont FontConstants::systemFont(qreal size)
{
    QFont font = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                     ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
                     : QFont();
    setSize(font, size);
    return font;
}

QFont FontConstants::named(const QString &faceName, qreal size)
{
    const qsizetype dash = faceName.indexOf(u'-');
    const QString family = dash < 0 ? faceName : faceName.left(dash);
    const QString style = dash < 0 ? QStringLiteral("Regular") : faceName.mid(dash + 1);

    if (family.compare(kInterFamily, Qt::CaseInsensitive) != 0 || !isInterAvailable())
        return systemFont(size);

    for (const Face &face : kFaces) {
        if (style.compare(QStringView(face.suffix), Qt::CaseInsensitive) == 0) {
            QFont font(kInterFamily);
            font.setWeight(face.weight);
            font.setItalic(face.italic);
            setSize(font, size);
            return font;
        }
    }
    return systemFont(size);
}

QFont FontConstants::interRegular(qreal size)
{
    return named(QStringLiteral("Inter-Regular"), size);
}

QFont FontConstants::interLight(qreal size)
{
    return named(QStringLiteral("Inter-Light"), size);
}

QFont FontConstants::interMedium(qreal size)
{
    return named(QStringLiteral("Inter-Medium"), size);
}
