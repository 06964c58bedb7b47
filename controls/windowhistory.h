#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "viewstate.h"

// The view windows a session has visited, to step back and forward through, as a browser
// does: a new visit after stepping back drops the steps ahead. It holds the start window from
// the first, and at most kMaxSteps windows; the oldest go first.
class WindowHistory {
public:
    struct Window {
        double reMin = 0, imMin = 0, reMax = 0, imMax = 0;
        bool operator==(const Window&) const = default;
    };
    static constexpr std::size_t kMaxSteps = 1000;

    static Window Of(const ViewState& state);
    static void Apply(const Window& window, ViewState& state);

    WindowHistory();

    // A window shown by a zoom, an opened or pasted view, or the way home. The same window
    // as the current one is no new step.
    void Visit(const Window& window);
    // The window one step back or forward, which becomes the current one; none at either end.
    std::optional<Window> Back();
    std::optional<Window> Forward();

    std::size_t Size() const { return m_windows.size(); }
    std::size_t Current() const { return m_current; }

private:
    std::deque<Window> m_windows;
    std::size_t m_current = 0;
};
