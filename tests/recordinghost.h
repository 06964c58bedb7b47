#pragma once

// A test double of the main window as the commands see it: it records the work they run.

#include <functional>
#include <string>
#include <vector>

#include "commandhost.h"
#include "recordingfeedback.h"

// Records what the commands run, and holds a state and feedback of its own.
class RecordingHost : public CommandHost {
public:
    ViewState state;
    RecordingFeedback feedback;
    std::vector<std::string> work;  // "field", "surface", "frame", "unload", "lamp CalcMode on"
    std::function<void()> onCreate; // optional real field creation

    ViewState& State() override { return state; }
    StatusFeedback& Feedback() override { return feedback; }
    void ShowModeLamp(ModeLamp lamp, bool visible) override
    {
        work.push_back(std::string("lamp ") +
                       (lamp == ModeLamp::CalcMode ? "CalcMode" : "CodeAltitude") +
                       (visible ? " on" : " off"));
    }
    void CreateFractal() override
    {
        work.push_back("field");
        if (onCreate) {
            onCreate();
        }
    }
    void CompileSurface() override { work.push_back("surface"); }
    void GL_Render() override { work.push_back("frame"); }
    void Unload() override { work.push_back("unload"); }
};
