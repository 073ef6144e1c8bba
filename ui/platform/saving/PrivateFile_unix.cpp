#include "PrivateFile.h"

#include "SystemText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The working directory by its full path. A deleted directory has none any more; the kernel
// still knows the path it had, and shows it with a mark that is not part of it.
std::optional<QString> workingDirectory()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    if (!error)
        return QFile::decodeName(directory.c_str());
    const std::filesystem::path remembered = std::filesystem::read_symlink("/proc/self/cwd", error);
    const std::string_view deletedMark = " (deleted)";
    if (error || !remembered.native().ends_with(deletedMark))
        return std::nullopt;
    const std::string &path = remembered.native();
    return QFile::decodeName(QByteArray(path.data(), path.size() - deletedMark.size()));
}

// The path as the user knows it: absolute, also when the working directory is gone.
QString shownPath(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return path;
    const std::optional<QString> directory = workingDirectory();
    return directory ? QDir(*directory).filePath(path) : path;
}

QString failureText(const QString &path, int error)
{
    // The C library's text for the error, in the user's language and character set.
    const QString reason = fromSystemText(std::generic_category().message(error));
    return QStringLiteral("ファイル %1 を保存できません。%2").arg(shownPath(path), reason);
}

bool writeAll(int fd, const QByteArray &content)
{
    const char *next = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

// A file of that name that is read-only (its owner may not write it, which root would ignore)
// is kept: the rename would replace it without a word. A symbolic link is not looked through:
// the link itself is replaced and the file it points to left alone.
bool isReadOnlyFile(const QByteArray &target)
{
    struct stat status {};
    return ::lstat(target.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & S_IWUSR) == 0;
}

} // namespace

// Written to a new file beside the target and renamed over it, so the target is replaced whole or
// not at all. Every step is a system call, so every failure carries the system's own reason. A
// relative path stays relative: the system resolves it against the working directory itself,
// and a deleted one takes no new file.
std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content)
{
    const QByteArray target = QFile::encodeName(path);
    if (isReadOnlyFile(target))
        return failureText(path, EACCES);
    QByteArray temporary = target + QByteArrayLiteral(".XXXXXX");
    // mkostemp makes the file readable and writable by its owner only: the file holds
    // passwords in the clear.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failureText(path, errno);

    const auto failure = [&](int error) {
        ::unlink(temporary.constData());
        return failureText(path, error);
    };
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || !writeAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    if (::close(fd) != 0)
        return failure(errno);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return failure(errno);
    return std::nullopt;
}
