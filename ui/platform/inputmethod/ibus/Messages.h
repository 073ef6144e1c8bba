#pragma once

#include <QString>

class QVariant;

// Reading the IBus values the input-method switch needs, as a message argument holds them. IBus
// sends its objects as D-Bus structures, wrapped in variants, that start with the type's name
// and a dictionary of attachments.

// The engine's name in the value of the daemon's GlobalEngine property (an IBusEngineDesc);
// empty when the value is not one.
QString ibusEngineName(const QVariant &value);

// The checked item of Mozc's input mode menu ("InputMode.Hiragana", "InputMode.Direct"…) in the
// value an engine announces its properties with: a property list (RegisterProperties) or one
// property (UpdateProperty). Empty when the value holds no input mode menu.
QString ibusCheckedInputMode(const QVariant &value);
