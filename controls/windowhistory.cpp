#include "windowhistory.h"

WindowHistory::Window WindowHistory::Of(const ViewState& state)
{
    return {state.ReMin, state.ImMin, state.ReMax, state.ImMax};
}

void WindowHistory::Apply(const Window& window, ViewState& state)
{
    state.ReMin = window.reMin;
    state.ImMin = window.imMin;
    state.ReMax = window.reMax;
    state.ImMax = window.imMax;
}

WindowHistory::WindowHistory() : m_windows{Of(ViewState{})} {}

void WindowHistory::Visit(const Window& window)
{
    if (window == m_windows[m_current]) {
        return;
    }
    m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(m_current) + 1,
                    m_windows.end());
    m_windows.push_back(window);
    if (m_windows.size() > kMaxSteps) {
        m_windows.pop_front();
    }
    m_current = m_windows.size() - 1;
}

std::optional<WindowHistory::Window> WindowHistory::Back()
{
    if (m_current == 0) {
        return std::nullopt;
    }
    return m_windows[--m_current];
}

std::optional<WindowHistory::Window> WindowHistory::Forward()
{
    if (m_current + 1 >= m_windows.size()) {
        return std::nullopt;
    }
    return m_windows[++m_current];
}
