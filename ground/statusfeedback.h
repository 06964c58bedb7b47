#pragma once

#include <string>

// The busy lamps, and the labels that show progress or a marker position.
enum class Lamp { Create, Render };
enum class Bar { CreateProgress, RenderProgress, Quality, Zoom };

// What a long computation shows while it runs on the UI thread: an application-wide busy
// cursor, a lamp and growing bars, each repainted at once because the event loop does not run
// until the computation returns. The window implements the primitive steps; the operations
// below are built from them in their fixed order.
class StatusFeedback {
public:
    static constexpr char kBarChar = '|';

    virtual ~StatusFeedback() = default;

    virtual void SetBusyCursor(bool busy) = 0; // one setting, not a stack
    virtual void SetLampVisible(Lamp lamp, bool visible) = 0;
    virtual void RepaintLamp(Lamp lamp) = 0;
    // A bar's text, and its length in bar characters (a progress bar) or its bar's position
    // (a marker): the number the text shows.
    virtual void SetBarText(Bar bar, const std::string& text, int length) = 0;
    virtual void RepaintBar(Bar bar) = 0;

    void BeginBusy(Lamp lamp);
    void EndBusy(Lamp lamp);
    void ShowProgress(Bar bar, int n);
    void ClearProgress(Bar bar);
    void MarkerText(Bar bar, int n); // shows with the next ordinary repaint

    static std::string ProgressText(int n); // n bar characters
    static std::string MarkerString(int n); // n spaces, then one bar character
};
