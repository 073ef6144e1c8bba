#include "PrivateFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include <sddl.h>

namespace {

// The system's text for an error code, in the user's language ("アクセスが拒否されました。").
QString systemReason(DWORD error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text, static_cast<int>(length)).trimmed();
    LocalFree(text);
    return reason.isEmpty() ? QString::number(error) : reason;
}

// Closes the handle when it goes.
struct FileHandle {
    HANDLE handle;
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// This user's security identifier in its text form ("S-1-5-21-…"); empty when unknown.
std::wstring userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    const bool known = GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    wchar_t *text = nullptr;
    if (!known ||
        !ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid, &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

// Lets only this user at the file, whatever the folder's rules would give.
// A drive that keeps no access rules (FAT) has nothing to narrow.
DWORD makeOwnerOnly(const wchar_t *file)
{
    const std::wstring sid = userSid();
    if (sid.empty())
        return ERROR_INVALID_SID;
    const std::wstring rules = L"D:P(A;;FA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return GetLastError();
    DWORD error = ERROR_SUCCESS;
    if (!SetFileSecurityW(file, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                          descriptor))
        error = GetLastError();
    LocalFree(descriptor);
    return error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ? ERROR_SUCCESS : error;
}

// Writes every byte and pushes them to the disk.
bool writeAll(HANDLE file, const QByteArray &content)
{
    qsizetype written = 0;
    while (written < content.size()) {
        DWORD chunk = 0;
        const auto wanted =
            static_cast<DWORD>(std::min<qsizetype>(content.size() - written, 1 << 30));
        if (!WriteFile(file, content.constData() + written, wanted, &chunk, nullptr))
            return false;
        written += chunk;
    }
    return FlushFileBuffers(file);
}

} // namespace

// Windows keeps a process's working directory from being deleted, so a relative path always
// resolves to it.
std::optional<QString> writePrivateFile(const QString &path, const QByteArray &content)
{
    const QString target = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const auto failure = [&](DWORD error) {
        return QStringLiteral("ファイル %1 を保存できません。%2").arg(target, systemReason(error));
    };

    // A read-only file of that name is kept, and nothing is written beside it. A symbolic link
    // is not looked through: the link itself is replaced, the file it points to left alone.
    const std::wstring finalName = target.toStdWString();
    const DWORD attributes = GetFileAttributesW(finalName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return failure(ERROR_ACCESS_DENIED);

    // The new content goes to a file of its own beside the target, then takes the target's
    // place in one step: an earlier file is never left cut short.
    const std::wstring folder =
        QDir::toNativeSeparators(QFileInfo(target).absolutePath()).toStdWString();
    wchar_t temporary[MAX_PATH + 16];
    if (!GetTempFileNameW(folder.c_str(), L"kab", 0, temporary))
        return failure(GetLastError());
    // The file holds passwords in the clear: it is narrowed before anything is written.
    DWORD error = makeOwnerOnly(temporary);
    if (error == ERROR_SUCCESS) {
        const FileHandle file{CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE || !writeAll(file.handle, content))
            error = GetLastError();
    }
    if (error == ERROR_SUCCESS && !MoveFileExW(temporary, finalName.c_str(),
                                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary);
        return failure(error);
    }
    return std::nullopt;
}
