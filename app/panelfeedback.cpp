#include "panelfeedback.h"

#include <QApplication>
#include <QWidget>

#include "barlabel.h"
#include "commands.h"
#include "createfractal.h"
#include "lampwidget.h"
#include "overviewdisc.h"
#include "panellayout.h"
#include "terrain.h"

PanelFeedback::PanelFeedback(QWidget& window, OverviewDisc& disc)
    : m_window(window), m_disc(disc),
      m_lblQuality(BarLabel::Marker(
          panel::kQualityBar, {kQualityMin, kQualityStep, QualityMarker(kQualityMax), "iterations"},
          &window)),
      m_lblZoom(BarLabel::Marker(panel::kZoomBar,
                                 {static_cast<int>(kDistanceMin), static_cast<int>(kDistanceStep),
                                  ZoomMarker(kDistanceMax), "distance"},
                                 &window)),
      m_lblCreateProgress(
          BarLabel::Progress(panel::kCreateProgressBar, kCreateProgressSteps, &window)),
      m_lblRenderProgress(
          BarLabel::Progress(panel::kRenderProgressBar, kCompileProgressSteps, &window)),
      m_shpCalcMode(new LampWidget(panel::kCalcModeLamp, &window)),
      m_shpCodeAltitude(new LampWidget(panel::kCodeAltitudeLamp, &window)),
      m_shpCreate(new LampWidget(panel::kCreateLamp, &window)),
      m_shpRender(new LampWidget(panel::kRenderLamp, &window))
{
}

PanelFeedback::~PanelFeedback()
{
    SetBusyCursor(false);
}

LampWidget& PanelFeedback::ModeLamp(::ModeLamp lamp) const
{
    return lamp == ModeLamp::CalcMode ? *m_shpCalcMode : *m_shpCodeAltitude;
}

BarLabel& PanelFeedback::Label(Bar bar) const
{
    switch (bar) {
    case Bar::CreateProgress:
        return *m_lblCreateProgress;
    case Bar::RenderProgress:
        return *m_lblRenderProgress;
    case Bar::Quality:
        return *m_lblQuality;
    case Bar::Zoom:
        return *m_lblZoom;
    }
    return *m_lblQuality;
}

void PanelFeedback::SetBusyCursor(bool busy)
{
    if (busy == m_busyCursor) {
        return; // one setting: Qt's override cursors would stack
    }
    m_busyCursor = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void PanelFeedback::SetLampVisible(Lamp lamp, bool visible)
{
    LampOf(lamp).setVisible(visible);
}

void PanelFeedback::RepaintLamp(Lamp lamp)
{
    RepaintNow(LampOf(lamp).geometry());
}

void PanelFeedback::SetBarText(Bar bar, const std::string& text, int length)
{
    Label(bar).SetBarText(QString::fromStdString(text), length);
}

void PanelFeedback::RepaintBar(Bar bar)
{
    RepaintNow(Label(bar).geometry());
}

LampWidget& PanelFeedback::LampOf(Lamp lamp) const
{
    return lamp == Lamp::Create ? *m_shpCreate : *m_shpRender;
}

// Draws an area anew at once, over the skin, with the map pixels plotted since the last time.
void PanelFeedback::RepaintNow(const QRect& area)
{
    m_window.repaint(QRegion(area) + m_disc.TakePlotted());
}
