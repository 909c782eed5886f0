#pragma once
// What the mouse does for notes on a chart: a right click asks for a note at
// the time under it; a drag with Shift held (or any drag while marking is
// on) marks an interval, drawn as it goes, instead of moving the curve.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QCPItemRect;
class QCustomPlot;

namespace kavorn {

class NoteMarking : public QObject {
    Q_OBJECT
public:
    explicit NoteMarking(QCustomPlot& plot);
    ~NoteMarking() override;

    // A plain drag marks an interval too (the panel's "Intervalle" button).
    void setMarking(bool on) { m_marking = on; }
    bool marking() const { return m_marking; }

signals:
    // A right click at `seconds` on the time axis, at `globalPos` on screen.
    void pointChosen(double seconds, QPoint globalPos);
    // An interval marked, from < to (seconds on the time axis).
    void intervalMarked(double from, double to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double secondsAt(QPointF pixel) const;
    void showBand(double from, double to);
    void removeBand();

    QCustomPlot& m_plot;
    QPointer<QCPItemRect> m_band;  // the interval while it is dragged
    bool m_marking = false;
    bool m_dragging = false;
    double m_from = 0;
    double m_fromPixel = 0;
};

}  // namespace kavorn
