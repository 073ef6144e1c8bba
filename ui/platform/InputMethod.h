#pragma once

#include <memory>

class QWidget;

// Puts the desktop's input method into Japanese (hiragana) entry for a field.
class InputMethod {
public:
    virtual ~InputMethod() = default;

    // Called when the hiragana field gains the keyboard focus.
    virtual void switchToHiragana(QWidget *field) = 0;

    // Called when the hiragana field loses the focus: a switch still under way is dropped, so
    // it never lands on whatever has the focus now. The input method itself stays as it is.
    virtual void fieldLostFocus() = 0;
};

// Leaves the input method as the user set it; used where no backend applies.
std::unique_ptr<InputMethod> createNullInputMethod();

// The backend for the input method framework of this desktop.
std::unique_ptr<InputMethod> createSystemInputMethod();
