#pragma once

#include <string>

#include "commandhost.h"
#include "statusfeedback.h"

class BarLabel;
class LampWidget;
class OverviewDisc;
class QRect;
class QWidget;

// The feedback of the panel on the window: the busy cursor, the four lamps and the four bars,
// created on the window in the panel's places. A lamp or bar repainted at once takes with it the
// map pixels plotted since the last such repaint, so the map grows along with the progress bar.
class PanelFeedback final : public StatusFeedback {
public:
    PanelFeedback(QWidget& window, OverviewDisc& disc);
    ~PanelFeedback() override;

    bool BusyCursorSet() const { return m_busyCursor; }
    LampWidget& ModeLamp(::ModeLamp lamp) const;
    BarLabel& Label(Bar bar) const;

    void SetBusyCursor(bool busy) override;
    void SetLampVisible(Lamp lamp, bool visible) override;
    void RepaintLamp(Lamp lamp) override;
    void SetBarText(Bar bar, const std::string& text, int length) override;
    void RepaintBar(Bar bar) override;

private:
    LampWidget& LampOf(Lamp lamp) const;
    void RepaintNow(const QRect& area);

    QWidget& m_window;
    OverviewDisc& m_disc;
    BarLabel* m_lblQuality;
    BarLabel* m_lblZoom;
    BarLabel* m_lblCreateProgress;
    BarLabel* m_lblRenderProgress;
    LampWidget* m_shpCalcMode;
    LampWidget* m_shpCodeAltitude;
    LampWidget* m_shpCreate;
    LampWidget* m_shpRender;
    bool m_busyCursor = false;
};
