#pragma once

#include <QString>

class QWidget;

// Has a screen reader speak a result while the keyboard stays where it is (on the button that
// produced it). The text is heard, never shown.
void announce(QWidget *speaker, const QString &text);
