#pragma once

#include <QString>

#include <optional>

// Where an interrupted download stands: the link, the server's validator (strong ETag or
// Last-Modified) and the package's full size.
struct UpdateResumeData
{
    QString link;
    QString validator;
    qint64 totalSize = -1;
};

// The finished package as it was expected (from the offer or the server, never from the file).
struct UpdatePackageRecord
{
    QString link;
    qint64 size = -1;
    QString sha256; // hex, when the offer gave one
};

// Files of the downloader in one private (0700) folder of the user: "updateResumeData.dat"
// (the resume data, JSON), the bytes received so far, and the record of the last package.
class UpdateResumeStore
{
public:
    static QString resumeDataFileName() { return QStringLiteral("updateResumeData.dat"); }
    static QString partialFileName() { return QStringLiteral("updatePackage.partial"); }
    static QString packageRecordFileName() { return QStringLiteral("downloadedPackage.json"); }

    // The update folder under the application's state directory.
    static QString defaultDirectory();

    explicit UpdateResumeStore(QString directory = defaultDirectory());

    QString directory() const { return m_directory; }
    QString resumeDataPath() const;
    QString partialPath() const;

    // Makes the folder (0700); false when it cannot be made private.
    bool ensureDirectory() const;

    bool hasResumeData() const;
    std::optional<UpdateResumeData> loadResumeData() const;
    bool saveResumeData(const UpdateResumeData &data, QString *error = nullptr) const;
    // Removes the resume data and the received bytes; false when a file stays.
    bool removeResumeData(QString *error = nullptr) const;
    qint64 partialSize() const;

    std::optional<UpdatePackageRecord> loadPackageRecord() const;
    bool savePackageRecord(const UpdatePackageRecord &record) const;
    void removePackageRecord() const;

private:
    QString m_directory;
};
