/*
 * Builds the feedback operations from the window's primitive steps in a fixed order, repainting at
 * once where it is needed. Negative counts are clamped to zero, both in the text and in the
 * reported length; for example, ProgressText(-2) is empty, and MarkerString(3) is three spaces
 * then '|', reported with length 3.
 */
#include "statusfeedback.h"

#include <algorithm>

void StatusFeedback::BeginBusy(Lamp lamp)
{
    SetBusyCursor(true);
    SetLampVisible(lamp, true);
    RepaintLamp(lamp);
}

void StatusFeedback::EndBusy(Lamp lamp)
{
    SetBusyCursor(false);
    SetLampVisible(lamp, false);
    RepaintLamp(lamp);
}

void StatusFeedback::ShowProgress(Bar bar, int n)
{
    SetBarText(bar, ProgressText(n), std::max(n, 0));
    RepaintBar(bar);
}

void StatusFeedback::ClearProgress(Bar bar)
{
    SetBarText(bar, std::string(), 0);
    RepaintBar(bar);
}

void StatusFeedback::MarkerText(Bar bar, int n)
{
    SetBarText(bar, MarkerString(n), std::max(n, 0));
}

std::string StatusFeedback::ProgressText(int n)
{
    return std::string(static_cast<std::size_t>(std::max(n, 0)), kBarChar);
}

std::string StatusFeedback::MarkerString(int n)
{
    return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ') + kBarChar;
}
