#pragma once
// The texts drawn over a chart, laid out together each time the chart is
// laid out for drawing (the chart owns its layout and hands it to each of
// its overlays), at the size it is drawn (screen, picture or page):
// the analysis's text box goes to a corner of the chart where it hides no
// measure, or under the charts when every corner would hide some, and the contacts' and the notes' labels, each on its
// own background, hang at the top of the chart just right of their lines, moved down a row where they would cover
// another label or the box.

#include <QList>
#include <QObject>
#include <QPointer>

class QCPItemText;
class QCPLayer;
class QCPLayoutElement;
class QCustomPlot;

namespace kavorn {

// The layer of that name, just above the curves, made on first use: an
// overlay draws its items there.
QCPLayer* overlayLayer(QCustomPlot& plot, const QString& name);

class OverlayLayout : public QObject {
    Q_OBJECT
public:
    // Lays out the texts of the plot from now on; the plot must outlive it.
    explicit OverlayLayout(QCustomPlot& plot);

    // The text box (nothing: none) and the labels, in time order.
    void setTextBox(QCPItemText* box);
    void setLabels(const QList<QCPItemText*>& labels);
    // The notes' labels, laid out with the others.
    void setNoteLabels(const QList<QCPItemText*>& labels);

    // Lays the texts out on the plot as it is laid out now.
    void layOut();

private:
    void placeTextBox();
    // Lays the plot out again, after a row was added or taken away.
    void relayOut();
    void removeRoomBelow();
    void placeLabels();

    QCustomPlot& m_plot;
    QPointer<QCPItemText> m_box;
    QPointer<QCPLayoutElement> m_roomBelow;  // the box's row under the charts
    QList<QPointer<QCPItemText>> m_labels;
    QList<QPointer<QCPItemText>> m_noteLabels;
};

}  // namespace kavorn
