#include "shownview.h"

void ShownSettings::Created(const ViewState& state)
{
    m_quality = state.Quality;
    m_linearMode = state.LinearMode;
    m_depth = state.Depth;
    m_window = PlaneWindow::Of(state);
    m_deep = state.Deep;
}

void ShownSettings::Restore(ViewState& state) const
{
    m_window.ApplyTo(state);
    state.Deep = m_deep;
    state.Depth = m_depth;
}

void ShownSettings::Compiled(const ViewState& state)
{
    m_elevated = state.Elevated;
}

View ShownSettings::Of(const ViewState& state) const
{
    View view = ViewOf(state);
    view.Quality = m_quality;
    view.LinearMode = m_linearMode != 0 ? kTrue16 : kFalse16;
    view.Elevated = m_elevated != 0 ? kTrue16 : kFalse16;
    view.Depth = m_depth;
    return view;
}
