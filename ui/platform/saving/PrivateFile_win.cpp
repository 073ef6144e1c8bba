#include "PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <memory>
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

// Rules that let only this user at a file, whatever the folder's rules would give; null, with
// the error in GetLastError(), when they cannot be made. A drive that keeps no access rules
// (FAT) ignores them.
struct LocalMemory {
    void operator()(void *memory) const { LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalMemory>;

SecurityDescriptor ownerOnly()
{
    const std::wstring sid = userSid();
    if (sid.empty()) {
        SetLastError(ERROR_INVALID_SID);
        return nullptr;
    }
    const std::wstring rules = L"D:P(A;;FA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return nullptr;
    return SecurityDescriptor(descriptor);
}

// Creates a new file of a random name in the folder, for this user alone: a name that is
// taken is never reused, and a failure is the system's own reason (a folder the user may not
// write to is access denied). Gives the handle and the name, or INVALID_HANDLE_VALUE with the
// error in GetLastError().
HANDLE createTemporary(const std::wstring &folder, std::wstring &name)
{
    const SecurityDescriptor descriptor = ownerOnly();
    if (!descriptor)
        return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor.get(), FALSE};
    // A drive's root ends in its separator already.
    const std::wstring prefix = folder.ends_with(L'\\') ? folder + L"kab" : folder + L"\\kab";
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = prefix + QString::number(QRandomGenerator::system()->generate(), 16).toStdWString() +
               L".tmp";
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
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
    // The file holds passwords in the clear: it is made for this user alone before anything
    // is written.
    std::wstring temporary;
    DWORD error = ERROR_SUCCESS;
    {
        const FileHandle file{createTemporary(folder, temporary)};
        if (file.handle == INVALID_HANDLE_VALUE)
            return failure(GetLastError());
        if (!writeAll(file.handle, content))
            error = GetLastError();
    }
    if (error == ERROR_SUCCESS && !MoveFileExW(temporary.c_str(), finalName.c_str(),
                                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        return failure(error);
    }
    return std::nullopt;
}
