#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The end the signal handler writes to. A handler may use nothing but async-signal-safe calls
// and data it can reach without arguments, hence this one file-scope value.
int signalWriteEnd = -1;

extern "C" void noteSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: when a signal is already waiting to be read, another adds nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

// The handler only writes into a socket; the event loop notices it once the current handler (a
// save, a message box's own loop) lets it turn, and quits from there.
void quitOnTerminationSignals(QCoreApplication &application)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return; // the signals keep their default action: the program ends as before
    signalWriteEnd = ends[0];
    const int readEnd = ends[1];

    auto *notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [readEnd] {
        char bytes[16];
        while (::read(readEnd, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // System calls under way (the save's writes) carry on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
