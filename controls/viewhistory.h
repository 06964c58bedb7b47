#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "view.h"

// The views a session has visited, to step back and forward through, as a browser steps
// through pages: a new visit after stepping back drops the steps ahead. Each step is the whole
// view as it was shown when it was reached (window, settings and camera), so that a step back
// undoes an opened file as well as a zoom. It holds the start view from the first, and at most
// kMaxSteps views; the oldest go first.
class ViewHistory {
public:
    static constexpr std::size_t kMaxSteps = 1000;

    ViewHistory();

    // A view shown by a zoom, an opened, pasted or dropped view, or the way home. The same view
    // as the current one, bit for bit, is no new step.
    void Visit(const View& view);
    // The view one step back or forward, which becomes the current one; none at either end.
    std::optional<View> Back();
    std::optional<View> Forward();

    std::size_t Size() const { return m_views.size(); }
    std::size_t Current() const { return m_current; }

private:
    std::deque<View> m_views;
    std::size_t m_current = 0;
};
