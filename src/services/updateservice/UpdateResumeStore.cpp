/*
 * Keeps the state of a download on disk between runs: two small JSON files and the path of the
 * partial package, all in one folder. Loading gives nothing when a file is absent, too large or
 * not a JSON object, so callers handle damage the same way as absence. Saving first makes sure of
 * the folder and then replaces the whole file. Loads and saves fail when the folder path is empty.
 */
#include "services/updateservice/UpdateResumeStore.h"

#include "platform/utilities/Directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace {

std::optional<QJsonObject> readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The files are small; anything large is not ours.
    if (file.size() > 64 * 1024)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A byte count read from JSON; -1 when it is absent, negative, fractional or too large to be a
// file size (converting such a double to an integer is undefined).
qint64 readSize(const QJsonValue &value)
{
    if (!value.isDouble())
        return -1;
    const double number = value.toDouble();
    constexpr double largest = 9007199254740992.0; // 2^53: every integer below is exact
    // Written as a negation so that NaN, which fails both comparisons, is refused too. 1048576.0
    // passes as 1048576, while 10.5 and -3 give -1.
    if (!(number >= 0 && number <= largest) || number != std::floor(number))
        return -1;
    return qint64(number);
}

bool writeObject(const QString &path, const QJsonObject &object, QString *error)
{
    // QSaveFile writes to a temporary file and commit() renames it over the target, so a crash or
    // a full disk leaves the previous content whole. A failed write is remembered and makes
    // commit() fail, which is why the result of write() is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Access is narrowed to the owner before any content is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString UpdateResumeStore::defaultDirectory()
{
    const QString state = oqutilities::Directories::stateDirectory();
    // Without a state directory the path stays empty, and loads and saves then fail rather than
    // use a folder relative to the working directory.
    return state.isEmpty() ? QString() : QDir(state).filePath(QStringLiteral("update"));
}

UpdateResumeStore::UpdateResumeStore(QString directory) : m_directory(std::move(directory)) {}

QString UpdateResumeStore::resumeDataPath() const
{
    return QDir(m_directory).filePath(resumeDataFileName());
}

QString UpdateResumeStore::partialPath() const
{
    return QDir(m_directory).filePath(partialFileName());
}

bool UpdateResumeStore::ensureDirectory() const
{
    return !m_directory.isEmpty() && oqutilities::Directories::ensurePrivateDirectory(m_directory);
}

bool UpdateResumeStore::hasResumeData() const
{
    // Tells only that the file exists; loadResumeData() can still find it unusable.
    return !m_directory.isEmpty() && QFileInfo::exists(resumeDataPath());
}

std::optional<UpdateResumeData> UpdateResumeStore::loadResumeData() const
{
    if (m_directory.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = readObject(resumeDataPath());
    if (!object)
        return std::nullopt;
    UpdateResumeData data;
    data.link = object->value(QLatin1String("link")).toString();
    data.validator = object->value(QLatin1String("validator")).toString();
    data.totalSize = readSize(object->value(QLatin1String("size")));
    // Both texts are required, since the received bytes can be tied to a package only by its link
    // and validator. A missing size is accepted and stays -1.
    if (data.link.isEmpty() || data.validator.isEmpty())
        return std::nullopt;
    return data;
}

bool UpdateResumeStore::saveResumeData(const UpdateResumeData &data, QString *error) const
{
    if (!ensureDirectory()) {
        if (error)
            *error = QStringLiteral("no private folder");
        return false;
    }
    // JSON numbers are doubles, which hold sizes exactly up to the limit readSize() accepts. An
    // unknown size of -1 is written as it is and read back as -1.
    QJsonObject object{{QLatin1String("link"), data.link},
                       {QLatin1String("validator"), data.validator},
                       {QLatin1String("size"), double(data.totalSize)}};
    return writeObject(resumeDataPath(), object, error);
}

bool UpdateResumeStore::removeResumeData(QString *error) const
{
    bool removed = true;
    // The second file is tried even when the first one stays, and error then holds the message of
    // the last failure. A file that does not exist counts as removed.
    for (const QString &path : {resumeDataPath(), partialPath()}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            removed = false;
            if (error)
                *error = file.errorString();
        }
    }
    return removed;
}

qint64 UpdateResumeStore::partialSize() const
{
    const QFileInfo info(partialPath());
    // A missing file means that no bytes have been received yet.
    return info.exists() ? info.size() : 0;
}

std::optional<UpdatePackageRecord> UpdateResumeStore::loadPackageRecord() const
{
    if (m_directory.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = readObject(QDir(m_directory).filePath(packageRecordFileName()));
    if (!object)
        return std::nullopt;
    UpdatePackageRecord record;
    record.link = object->value(QLatin1String("link")).toString();
    record.size = readSize(object->value(QLatin1String("size")));
    record.sha256 = object->value(QLatin1String("sha256")).toString();
    // Fields are not checked here, unlike in loadResumeData(): a record can come back with an
    // empty link, size -1 or no hash, and the caller has to test them.
    return record;
}

bool UpdateResumeStore::savePackageRecord(const UpdatePackageRecord &record) const
{
    if (!ensureDirectory())
        return false;
    QJsonObject object{{QLatin1String("link"), record.link}, {QLatin1String("size"), double(record.size)}};
    // An absent key and an empty hash load as the same empty string, so leaving it out loses
    // nothing.
    if (!record.sha256.isEmpty())
        object.insert(QLatin1String("sha256"), record.sha256);
    return writeObject(QDir(m_directory).filePath(packageRecordFileName()), object, nullptr);
}

void UpdateResumeStore::removePackageRecord() const
{
    if (!m_directory.isEmpty())
        QFile::remove(QDir(m_directory).filePath(packageRecordFileName()));
}
