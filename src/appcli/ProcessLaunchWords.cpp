#include "appcli/ProcessLaunchWords.h"

#include "appcli/CLIArgumentMasking.h"
#include "shared/LaunchWordMask.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>
#include <optional>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kMemoryFileName = launchwords::memoryFileName;
constexpr qint64 kMaximumSize = launchwords::maximumSize;

QStringList wordsOf(int argc, char **argv)
{
    QStringList words;
    words.reserve(argc);
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words;
}

// What the process list shows for `original` once its secrets are overwritten: the masked text,
// cut to the original's length.
QString shownInProcessList(const QString &original, const QString &masked)
{
    const QByteArray bytes = original.toLocal8Bit();
    return QString::fromLocal8Bit(masked.toLocal8Bit().left(bytes.size()));
}

// What the process list shows for words (program first) once this program masked them in place.
QStringList shownAfterMasking(const QStringList &words)
{
    const QStringList masked = climasking::maskedWords(words.mid(1), climasking::defaultSensitiveNames());
    QStringList shown{words.value(0)};
    for (qsizetype i = 1; i < words.size(); ++i)
        shown.append(shownInProcessList(words.at(i), masked.at(i - 1)));
    return shown;
}

// The words as viviredavar puts them into the argument list of the program it execs.
QStringList launcherMasked(const QStringList &words)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(words.size()));
    for (const QString &word : words)
        bytes.push_back(word.toLocal8Bit());
    std::vector<char *> pointers;
    pointers.reserve(bytes.size());
    for (QByteArray &word : bytes)
        pointers.push_back(word.data());
    bool changed = false;
    char **masked = launchwords::masked(int(pointers.size()), pointers.data(), &changed);
    if (!masked)
        return words;
    QStringList result = wordsOf(int(pointers.size()), masked);
    launchwords::release(int(pointers.size()), masked);
    return result;
}

bool isOurMemoryFile(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaximumSize)
        return false;
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    return target.startsWith(QStringLiteral("/memfd:") + QLatin1String(kMemoryFileName));
}

// The words handed over by the program that exec'd this one: handed is false when there are none;
// words is none when they cannot be read or do not belong to this argument list.
struct HandedWords
{
    bool handed = false;
    std::optional<QStringList> words;
};

std::optional<QStringList> readHandedWords(const QStringList &shown, const QByteArray &value)
{
    bool ok = false;
    const int fd = value.toInt(&ok);
    if (!ok || fd <= STDERR_FILENO || !isOurMemoryFile(fd))
        return std::nullopt;
    QByteArray bytes(kMaximumSize + 1, Qt::Uninitialized);
    qint64 length = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, bytes.data() + length, size_t(bytes.size() - length), length);
        if (got <= 0)
            break;
        length += got;
    }
    ::close(fd);
    bytes.truncate(length);
    QStringList words;
    for (const QByteArray &word : bytes.split('\0'))
        words.append(QString::fromLocal8Bit(word));
    if (words.size() != shown.size())
        return std::nullopt;
    // The argument list holds them as this program masks them, or as viviredavar masked them
    // before this program masked them again.
    if (shownAfterMasking(words) == shown || shownAfterMasking(launcherMasked(words)) == shown)
        return words;
    return std::nullopt;
}

HandedWords handedWords(const QStringList &shown)
{
    const char *value = std::getenv(launchwords::descriptorVariable);
    if (!value)
        return {};
    const QByteArray descriptor(value);
    // Not passed on to anything this process starts.
    ::unsetenv(launchwords::descriptorVariable);
    return {true, readHandedWords(shown, descriptor)};
}

} // namespace

std::optional<QStringList> ProcessLaunchWords::take(int argc, char **argv)
{
    const QStringList words = wordsOf(argc, argv);
    climasking::hideSecretsInProcessArguments(argc, argv, climasking::defaultSensitiveNames());
    HandedWords handed = handedWords(wordsOf(argc, argv));
    if (handed.handed)
        return handed.words;
    return words;
}

bool ProcessLaunchWords::handToNextProgram(const QStringList &words, int argc, char **argv)
{
    if (words == wordsOf(argc, argv))
        return true;
    const int fd = ::memfd_create(kMemoryFileName, 0);
    if (fd < 0)
        return false;
    QByteArray bytes;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            bytes += '\0';
        bytes += words.at(i).toLocal8Bit();
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put <= 0) {
            ::close(fd);
            return false;
        }
        written += put;
    }
    if (::setenv(descriptorVariable, QByteArray::number(fd).constData(), 1) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}
