#pragma once

// A test double of the status feedback: it records every primitive step in order.

#include <string>
#include <vector>

#include "statusfeedback.h"

// Records the primitive feedback steps as short words: "cursor busy", "lamp Render on",
// "repaint lamp Render", "text CreateProgress ||", "repaint bar CreateProgress".
class RecordingFeedback : public StatusFeedback {
public:
    std::vector<std::string> steps;
    std::vector<int> lengths; // what each bar text showed, in the order set
    bool busy = false;

    static std::string Name(Lamp lamp) { return lamp == Lamp::Create ? "Create" : "Render"; }
    static std::string Name(Bar bar)
    {
        switch (bar) {
        case Bar::CreateProgress:
            return "CreateProgress";
        case Bar::RenderProgress:
            return "RenderProgress";
        case Bar::Quality:
            return "Quality";
        case Bar::Zoom:
            return "Zoom";
        }
        return "?";
    }

    void SetBusyCursor(bool value) override
    {
        busy = value;
        steps.push_back(value ? "cursor busy" : "cursor default");
    }
    void SetLampVisible(Lamp lamp, bool visible) override
    {
        steps.push_back("lamp " + Name(lamp) + (visible ? " on" : " off"));
    }
    void RepaintLamp(Lamp lamp) override { steps.push_back("repaint lamp " + Name(lamp)); }
    void SetBarText(Bar bar, const std::string& text, int length) override
    {
        lengths.push_back(length);
        steps.push_back("text " + Name(bar) + " " + text);
    }
    void RepaintBar(Bar bar) override { steps.push_back("repaint bar " + Name(bar)); }
};
