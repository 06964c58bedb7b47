#pragma once

#include "statusfeedback.h"
#include "viewstate.h"

// The two mode lamps, shown or hidden directly by their commands.
enum class ModeLamp { CalcMode, CodeAltitude };

// What the commands and the overview navigation need from the main window: its state, its
// feedback, the mode lamps and the three working procedures, always run in the order field,
// surface, frame.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    virtual ViewState& State() = 0;
    virtual StatusFeedback& Feedback() = 0;
    virtual void ShowModeLamp(ModeLamp lamp, bool visible) = 0;
    virtual void CreateFractal() = 0;
    virtual void CompileSurface() = 0;
    virtual void GL_Render() = 0;
    virtual void Unload() = 0; // closes the main window and ends the program
};
