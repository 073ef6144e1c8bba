#include "PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <system_error>

namespace {

// QSaveFile refuses two cases itself, with English words of its own; the system's text says
// the same in the user's language.
QString openFailureReason(const QSaveFile &file, const QString &path)
{
    const QFileInfo existing(path);
    if (existing.isDir())
        return QString::fromLocal8Bit(std::make_error_code(std::errc::is_a_directory).message());
    if (existing.exists() && !existing.isWritable())
        return QString::fromLocal8Bit(std::make_error_code(std::errc::permission_denied).message());
    return file.errorString();
}

} // namespace

// Windows keeps a process's working directory from being deleted, so a relative path always
// resolves to it.
std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // Writing in place could leave an earlier file cut short.
    file.setDirectWriteFallback(false);

    // Cancelling replaces the error text, so each reason is taken before it.
    const auto failure = [&](const QString &reason) {
        file.cancelWriting();
        return QStringLiteral("ファイル %1 を保存できません。%2")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason);
    };

    if (!file.open(QIODevice::WriteOnly))
        return failure(openFailureReason(file, path));
    // The file holds passwords in the clear. QSaveFile gives the new file the old one's
    // permissions, or the umask's: narrow them before anything is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failure(file.errorString());
    if (file.write(content) != content.size())
        return failure(file.errorString());
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}
