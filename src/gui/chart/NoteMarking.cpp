/*
 * Turns mouse events on a plot into note requests, filtering them before the plot's own handlers
 * run. A right press asks for a point at once; a left press with Shift held or marking on starts a
 * drag, whose start is held in seconds and in pixels until the left button is released. A
 * temporary rectangle follows the mouse meanwhile and is removed before the interval is emitted.
 * What is consumed here does not reach the plot, so its own range drag does not start.
 */
#include "gui/chart/NoteMarking.h"

#include "gui/chart/NotesOverlay.h"
#include "gui/chart/OverlayLayout.h"

#include <QMouseEvent>

#include <qcustomplot.h>

#include <cmath>

namespace kavorn {

namespace {

// A drag shorter than this many pixels is a click, not an interval.
constexpr double ShortestDrag = 3;

}  // namespace

NoteMarking::NoteMarking(QCustomPlot& plot) : QObject(&plot), m_plot(plot)
{
    plot.installEventFilter(this);
}

NoteMarking::~NoteMarking()
{
    // If the plot is itself being destroyed, it has already deleted its items: m_band is then null
    // and the plot is left alone.
    removeBand();
}

double NoteMarking::secondsAt(QPointF pixel) const
{
    return m_plot.xAxis->pixelToCoord(pixel.x());
}

bool NoteMarking::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_plot)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->position();
    const bool inChart = m_plot.axisRect()->rect().contains(at.toPoint());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton && inChart) {
        emit pointChosen(secondsAt(at), mouse->globalPosition().toPoint());
        return true;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && inChart
        && (m_marking || mouse->modifiers().testFlag(Qt::ShiftModifier))) {
        m_dragging = true;
        m_from = secondsAt(at);
        // Kept beside the seconds so that the click test measures movement on screen, whatever the
        // zoom.
        m_fromPixel = at.x();
        showBand(m_from, m_from);
        return true;
    }
    if (!m_dragging)
        return QObject::eventFilter(watched, event);
    const double to = secondsAt(at);
    if (type == QEvent::MouseMove) {
        showBand(m_from, to);
        return true;
    }
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        m_dragging = false;
        removeBand();
        // Pressed at x = 200, a release at 202 marks nothing and one at 203 does. A drag from 50 s
        // back to 20 s emits (20, 50).
        if (std::abs(at.x() - m_fromPixel) >= ShortestDrag)
            emit intervalMarked(std::min(m_from, to), std::max(m_from, to));
        return true;
    }
    // Other presses and releases that get here during a drag are swallowed, and the drag goes on.
    return true;
}

void NoteMarking::showBand(double from, double to)
{
    if (m_band.isNull()) {
        m_band = new QCPItemRect(&m_plot);
        m_band->setLayer(overlayLayer(m_plot, NotesLayerName));
        for (QCPItemPosition* corner : {m_band->topLeft, m_band->bottomRight}) {
            corner->setTypeX(QCPItemPosition::ptPlotCoords);
            corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        QColor fill = NotesColour;
        fill.setAlpha(60);
        m_band->setBrush(fill);
        m_band->setPen(QPen(NotesColour, 1, Qt::DashLine));
    }
    m_band->topLeft->setCoords(std::min(from, to), 0);
    m_band->bottomRight->setCoords(std::max(from, to), 1);
    m_plot.replot(QCustomPlot::rpQueuedReplot);
}

void NoteMarking::removeBand()
{
    if (m_band.isNull())
        return;
    m_plot.removeItem(m_band.data());
    m_band.clear();
    m_plot.replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace kavorn
