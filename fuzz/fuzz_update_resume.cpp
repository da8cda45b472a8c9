// The update downloader's files: the resume data and the record of the last package.
#include "FuzzSupport.h"

#include "services/updateservice/UpdateResumeStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so one folder serves every run; truncating the files keeps bytes of the previous
    // input out.
    static QTemporaryDir folder;
    const UpdateResumeStore store(folder.path());
    const QByteArray content = fuzz::bytes(data, size);
    for (const QString &name :
         {UpdateResumeStore::resumeDataFileName(), UpdateResumeStore::packageRecordFileName()}) {
        // The file closes at the end of each pass, which flushes the bytes before the store reads
        // them.
        QFile file(QDir(folder.path()).filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(content);
    }
    // A loader may return nothing; a value it does return has -1 as its lowest size.
    if (const auto resume = store.loadResumeData())
        fuzz::require(resume->totalSize >= -1);
    if (const auto record = store.loadPackageRecord())
        fuzz::require(record->size >= -1);
    return 0;
}
