#include "PrivateFile.h"

#include <QDir>
#include <QSaveFile>

std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    // Writing in place could leave an earlier file cut short.
    file.setDirectWriteFallback(false);

    const auto failure = [&] {
        // Cancelling replaces the error text, so take it first.
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("ファイル %1 を保存できません。%2")
            .arg(QDir::toNativeSeparators(path), reason);
    };

    if (!file.open(QIODevice::WriteOnly))
        return failure();
    // The file holds passwords in the clear. QSaveFile gives the new file the old one's
    // permissions, or the umask's: narrow them before anything is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failure();
    if (file.write(content) != content.size())
        return failure();
    if (!file.commit())
        return failure();
    return std::nullopt;
}
