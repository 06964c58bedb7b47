#include "viewhistory.h"

ViewHistory::ViewHistory() : m_views{ViewOf(ViewState{})} {}

void ViewHistory::Visit(const View& view)
{
    if (IdenticalViews(view, m_views[m_current])) {
        return;
    }
    m_views.erase(m_views.begin() + static_cast<std::ptrdiff_t>(m_current) + 1, m_views.end());
    m_views.push_back(view);
    if (m_views.size() > kMaxSteps) {
        m_views.pop_front();
    }
    m_current = m_views.size() - 1;
}

std::optional<View> ViewHistory::Back()
{
    if (m_current == 0) {
        return std::nullopt;
    }
    return m_views[--m_current];
}

std::optional<View> ViewHistory::Forward()
{
    if (m_current + 1 >= m_views.size()) {
        return std::nullopt;
    }
    return m_views[++m_current];
}
