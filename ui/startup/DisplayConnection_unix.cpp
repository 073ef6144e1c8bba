#include "DisplayConnection.h"

#include "platform/saving/SystemLocale.h"
#include "platform/saving/TextEncoding.h"

#include <QMessageLogger>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Puts standard error back where it went before `held` took it, and returns what was held.
QByteArray release(int standardError, std::FILE *held)
{
    QByteArray text;
    if (standardError < 0) {
        if (held)
            std::fclose(held);
        return text;
    }
    std::fflush(stderr);
    ::dup2(standardError, STDERR_FILENO);
    ::close(standardError);
    std::rewind(held);
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, held)) > 0;)
        text.append(buffer, qsizetype(read));
    std::fclose(held);
    return text;
}

// The toolkit names a platform it has no plugin for in a warning of its plugin loader, one per
// platform it tried, and one it has but could not start in a note; these texts are not
// translated. Gives the platform named missing, or an empty text.
QString missingPlatformIn(const char *category, const QString &text, bool &foundButFailed)
{
    if (qstrcmp(category, "qt.qpa.plugin") != 0)
        return {};
    static constexpr QStringView missing = u"Could not find the Qt platform plugin \"";
    if (text.startsWith(missing)) {
        const qsizetype start = missing.size();
        const qsizetype end = text.indexOf(u'"', start);
        return end > start ? text.mid(start, end - start) : QString();
    }
    if (text.startsWith(u"Could not load the Qt platform plugin \""))
        foundButFailed = true;
    return {};
}

} // namespace

DisplayConnectionGuard::DisplayConnectionGuard()
    : m_previous(qInstallMessageHandler(&DisplayConnectionGuard::hold))
{
    s_heldText = std::tmpfile();
    if (!s_heldText)
        return;
    std::fflush(stderr);
    s_standardError = ::dup(STDERR_FILENO);
    if (s_standardError >= 0 && ::dup2(fileno(s_heldText), STDERR_FILENO) < 0) {
        ::close(s_standardError);
        s_standardError = -1;
    }
}

DisplayConnectionGuard::~DisplayConnectionGuard()
{
    qInstallMessageHandler(m_previous);
    const QByteArray heldText = release(s_standardError, s_heldText);
    s_standardError = -1;
    std::fwrite(heldText.constData(), 1, std::size_t(heldText.size()), stderr);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(s_mutex);
        held.swap(s_held);
    }
    for (const HeldMessage &message : held) {
        const QMessageLogger logger(nullptr, 0, nullptr, message.category.constData());
        switch (message.type) {
        case QtDebugMsg:
            logger.debug("%ls", qUtf16Printable(message.text));
            break;
        case QtInfoMsg:
            logger.info("%ls", qUtf16Printable(message.text));
            break;
        case QtWarningMsg:
        case QtFatalMsg:
            logger.warning("%ls", qUtf16Printable(message.text));
            break;
        case QtCriticalMsg:
            logger.critical("%ls", qUtf16Printable(message.text));
            break;
        }
    }
}

void DisplayConnectionGuard::hold(QtMsgType type, const QMessageLogContext &context,
                                  const QString &text)
{
    if (type == QtFatalMsg) {
        // The toolkit would abort right after this; what it and the libraries said goes unsaid.
        release(s_standardError, s_heldText);
        QString said;
        {
            const std::lock_guard lock(s_mutex);
            said = !s_missingPlatforms.isEmpty() && !s_platformFoundButFailed
                       ? missingPlatformPluginText(s_missingPlatforms)
                       : unreachableDisplayText();
        }
        // In the set the C library writes the user's other messages in (EUC-JP in
        // ja_JP.EUC-JP), not the UTF-8 the toolkit has switched the process to.
        const QByteArray line = encodeText(said + u'\n', systemCodeset());
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(s_mutex);
    const QString missing = missingPlatformIn(context.category, text, s_platformFoundButFailed);
    if (!missing.isEmpty() && !s_missingPlatforms.contains(missing))
        s_missingPlatforms << missing;
    s_held.push_back({type, QByteArray(context.category), text});
}
