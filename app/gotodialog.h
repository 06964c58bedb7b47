#pragma once

#include <QString>
#include <optional>

#include "view.h"

class QWidget;

// What a person typed in the Go to dialog: the centre's real and imaginary part and the width,
// each with the blanks around it taken away.
struct TypedWindow {
    QString re;
    QString im;
    QString width;
};

// Asks for a window by its centre and width, each a decimal of any length, in three labelled
// fields that show the window of `shown` at first (its centre and width in the shortest
// decimals that read back, exact ones for a window narrower than doubles). The dialog's object name
// is "goTo", its fields' "re", "im" and "width". Empty when the person cancels; what is typed is
// not checked here (WindowAround checks it).
std::optional<TypedWindow> AskForWindow(QWidget* parent, const View& shown);
