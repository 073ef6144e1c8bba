#include "FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// A manager answers within milliseconds, but on a busy machine it may not run for a while; only
// one that claims to answer and never does costs the start this much.
constexpr std::chrono::milliseconds answerTime{500};

struct Disconnect {
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

struct Free {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, Free>;

xcb_atom_t internAtom(xcb_connection_t *connection, std::string_view name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, name.size(), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property of the given type; empty where it has none.
struct Property {
    Reply<xcb_get_property_reply_t> reply;

    std::span<const uint32_t> values() const
    {
        if (!reply || reply->format != 32)
            return {};
        return {static_cast<const uint32_t *>(xcb_get_property_value(reply.get())),
                static_cast<size_t>(xcb_get_property_value_length(reply.get())) / 4};
    }
};

Property readProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                      xcb_atom_t type)
{
    return {Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, name, type, 0, 1024), nullptr))};
}

struct Atoms {
    xcb_atom_t supported;
    xcb_atom_t supportingCheck;
    xcb_atom_t request;
    xcb_atom_t extents;
};

// Whether a window manager runs now (its check window names itself, as a live one does) and
// announces frames on request.
bool managerAnswersRequests(xcb_connection_t *connection, xcb_window_t root, const Atoms &atoms)
{
    const Property check = readProperty(connection, root, atoms.supportingCheck, XCB_ATOM_WINDOW);
    if (check.values().empty())
        return false;
    const xcb_window_t manager = check.values().front();
    const Property self = readProperty(connection, manager, atoms.supportingCheck, XCB_ATOM_WINDOW);
    if (self.values().empty() || self.values().front() != manager)
        return false;
    // Named, so that the reply outlives the loop over its values.
    const Property supported = readProperty(connection, root, atoms.supported, XCB_ATOM_ATOM);
    for (const uint32_t feature : supported.values())
        if (feature == atoms.request)
            return true;
    return false;
}

// Left, right, top and bottom, once the manager has set them.
std::optional<QMargins> readExtents(xcb_connection_t *connection, xcb_window_t window,
                                    const Atoms &atoms)
{
    const Property extents = readProperty(connection, window, atoms.extents, XCB_ATOM_CARDINAL);
    const auto values = extents.values();
    if (values.size() != 4)
        return std::nullopt;
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

// Waits for something to read until the deadline; false once it has passed or the connection
// broke.
bool waitForData(xcb_connection_t *connection, Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return false;
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    const int ready = poll(&socket, 1, int(left));
    // A signal handled meanwhile only shortens this wait; the caller waits again.
    if (ready == 0 || (ready < 0 && errno != EINTR))
        return false;
    return !xcb_connection_has_error(connection);
}

// Waits until a property named so changes on a watched window; false once the deadline has
// passed or the connection broke.
bool waitForPropertyChange(xcb_connection_t *connection, xcb_atom_t name,
                           Clock::time_point deadline)
{
    for (;;) {
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t *>(event.get())->atom == name)
                return true;
        }
        if (!waitForData(connection, deadline))
            return false;
    }
}

std::optional<QMargins> askManager(xcb_connection_t *connection, xcb_window_t window)
{
    // The window's root, which also shows that this connection reaches the toolkit's server.
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree)
        return std::nullopt;
    const Atoms atoms{internAtom(connection, "_NET_SUPPORTED"),
                      internAtom(connection, "_NET_SUPPORTING_WM_CHECK"),
                      internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"),
                      internAtom(connection, "_NET_FRAME_EXTENTS")};
    if (!managerAnswersRequests(connection, tree->root, atoms))
        return std::nullopt;

    // Watched before asking, so that the answer cannot slip by; this connection's own mask,
    // the toolkit's stays as it is.
    const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &propertyChanges);
    xcb_client_message_event_t request;
    std::memset(&request, 0, sizeof request);
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms.request;
    xcb_send_event(connection, false, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);

    const auto deadline = Clock::now() + answerTime;
    do {
        if (auto extents = readExtents(connection, window, atoms))
            return extents;
    } while (waitForPropertyChange(connection, atoms.extents, deadline));
    return std::nullopt;
}

} // namespace

std::optional<QMargins> announcedFrameExtents(const QWidget &window)
{
    // Only X11 has window managers to ask; on Wayland the compositor places the windows.
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return std::nullopt;
    // A connection of its own, so that the wait reads only its own events and leaves the
    // toolkit's queue alone.
    const Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return std::nullopt;
    const auto extents = askManager(connection.get(), xcb_window_t(window.winId()));
    if (!extents)
        return std::nullopt;
    // The manager counts physical pixels, the window logical ones.
    const qreal ratio = window.devicePixelRatioF();
    const auto logical = [ratio](int pixels) { return int(std::lround(pixels / ratio)); };
    return QMargins(logical(extents->left()), logical(extents->top()), logical(extents->right()),
                    logical(extents->bottom()));
}
