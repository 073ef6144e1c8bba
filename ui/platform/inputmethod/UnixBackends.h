#pragma once

#include "InputMethod.h"

class QByteArray;

// The input method frameworks of Linux desktops; BackendChoice_unix.cpp picks one.

// fcitx5 through its controller on the session bus.
std::unique_ptr<InputMethod> createFcitx5InputMethod();

// IBus with the Mozc engine, through the IBus daemon's own bus.
std::unique_ptr<InputMethod> createIbusInputMethod();

// Whether an input-method module's name, as QT_IM_MODULE gives it, is IBus's or fcitx5's.
bool namesIbus(const QByteArray &module);
bool namesFcitx(const QByteArray &module);
