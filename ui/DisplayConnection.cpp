/*
 * While a DisplayConnectionGuard lives, standard error goes into a temporary file and toolkit
 * messages into a list. Its destructor puts both back and replays what was held, the file's text
 * first and then the messages. A fatal message instead drops all of it, prints one explanation
 * built from the display variables and ends the process with status 1. The held state is static
 * because the message handler is a plain function pointer, so guards must not overlap.
 */
#include "DisplayConnection.h"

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
    // Negative means standard error was never redirected: there is nothing to restore, though the
    // file may still be open.
    if (standardError < 0) {
        if (held)
            std::fclose(held);
        return text;
    }
    // Flushed while the descriptor still leads to the file, so buffered text is held with the
    // rest.
    std::fflush(stderr);
    ::dup2(standardError, STDERR_FILENO);
    ::close(standardError);
    // The redirected descriptor shares this file's offset, which writing has left at the end.
    std::rewind(held);
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, held)) > 0;)
        text.append(buffer, qsizetype(read));
    std::fclose(held);
    return text;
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
    // Comes before the replay, or hold() would take the replayed messages again.
    qInstallMessageHandler(m_previous);
    const QByteArray heldText = release(s_standardError, s_heldText);
    s_standardError = -1;
    std::fwrite(heldText.constData(), 1, std::size_t(heldText.size()), stderr);
    std::vector<HeldMessage> held;
    {
        // Swapped out under the lock, so that logging below runs without it.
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
        // hold() exits on a fatal message, so none is ever in the list.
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
        std::fputs(qPrintable(unreachableDisplayText() + u'\n'), stderr);
        std::fflush(stderr);
        // Skips exit handlers and static destructors, and need not flush streams, hence the flush
        // above.
        std::_Exit(1);
    }
    const std::lock_guard lock(s_mutex);
    s_held.push_back({type, QByteArray(context.category), text});
}

QString unreachableDisplayText()
{
    QStringList named;
    for (const char *variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        // Unset and empty count alike; DISPLAY=:0 alone gives "DISPLAY=:0".
        if (!qEnvironmentVariableIsEmpty(variable))
            named << QString::fromLatin1(variable) + u'=' + qEnvironmentVariable(variable);
    }
    if (named.isEmpty()) {
        return QStringLiteral("kanabell: 画面がありません（DISPLAY も WAYLAND_DISPLAY も設定されて"
                              "いません）。デスクトップのセッションから起動してください。");
    }
    return QStringLiteral("kanabell: 画面に接続できません（%1）。デスクトップのセッションから起動"
                          "してください。")
        .arg(named.join(u' '));
}
