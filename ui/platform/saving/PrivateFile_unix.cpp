#include "PrivateFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The path as the user knows it: made absolute while the working directory still exists.
QString shownPath(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return path;
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? path : QDir(directory).absoluteFilePath(path);
}

QString failureText(const QString &path, int error)
{
    // The C library's text for the error, in the user's language.
    const QString reason = QString::fromLocal8Bit(std::generic_category().message(error));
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

} // namespace

// Written to a new file beside the target and renamed over it, so the target is replaced whole or
// not at all. Every step is a system call, so every failure carries the system's own reason. A
// relative path stays relative: the system resolves it against the working directory itself,
// and a deleted one takes no new file.
std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content)
{
    const QByteArray target = QFile::encodeName(path);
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
