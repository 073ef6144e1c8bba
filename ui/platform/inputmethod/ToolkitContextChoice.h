#pragma once

#include <QByteArray>

#include <optional>

// While it lives, the toolkit is told to create this program's own input context for the window
// system where the session types through IBus or fcitx5: one that gives the input method each
// key once the key is delivered (see DeliveryInputContext). Made before the application object
// and ended after it, so that the environment is the user's again for whatever this program
// starts.
class ToolkitContextChoice final {
public:
    ToolkitContextChoice();
    ~ToolkitContextChoice();
    ToolkitContextChoice(const ToolkitContextChoice &) = delete;
    ToolkitContextChoice &operator=(const ToolkitContextChoice &) = delete;

private:
    // What the user had set, where this changed it.
    std::optional<QByteArray> m_module;
    std::optional<QByteArray> m_modules;
};
