#pragma once
// The viewer window: plots the measures of a converted file one sequence at
// a time, light value against time of day, with the sequence's header lines
// above the chart.

#include "core/files/SequenceStore.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcustomplot.h>

class QComboBox;
class QToolButton;

namespace kavorn {

// Time-of-day marks "hh:mm:ss.zzz" for an axis in seconds since midnight;
// the steps are those of QCPAxisTickerTime (hours down to milliseconds).
class TimeOfDayTicker : public QCPAxisTickerTime
{
public:
    TimeOfDayTicker();
    QString labelFor(double seconds) { return getTickLabel(seconds, QLocale::c(), QLatin1Char('g'), 0); }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
};

// A picture that acts on a left click.
class ClickableImage : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
private:
    bool m_pressed = false;
};

class ViewerWindow : public QWidget
{
    Q_OBJECT

public:
    // Give the main window as parent: the viewer stays a window of its own
    // but does not keep the program running once the main window is closed.
    explicit ViewerWindow(QWidget* parent = nullptr);

    // Path of the converted file to show; set by the conversion.
    QString ConvertedFileName;

    // Reads the file named by ConvertedFileName, lists its sequences and
    // shows sequence 1 (or the first listed one when there is no sequence 1).
    // Returns false when the file could not be read whole; the user has then
    // been told why.
    bool LoadConvertedFile();

    // Shows sequence n in the labels and the chart. A number that names no
    // listed sequence changes nothing and returns false.
    bool ShowSequence(int n);

    // Shows the window, brings it to the front and loads the file.
    void showAndLoad();

    // Fits both axes to the whole shown sequence.
    void ShowWholeSequence();

    // Writes the chart as shown to a PNG file; false if it could not be written.
    bool ExportPng(const QString& path);

    int shownSequence() const { return m_shownSequence; }
    const SequenceStore& store() const { return m_store; }

    // Replaceable so that tests never block on a dialog.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> ReportError;
    std::function<QString(QWidget* parent, const QString& suggestedPath)> AskPngFileName;

    // Controls (also reachable by object name).
    QWidget* Panel_Menu = nullptr;
    ClickableImage* Image_Charger = nullptr;
    QLabel* Label_Sequence = nullptr;
    QComboBox* ComboBox_Sequence = nullptr;
    QToolButton* Button_VueComplete = nullptr;
    QToolButton* Button_ExportPNG = nullptr;
    QLabel* Label_Date = nullptr;
    QLabel* Label_Time = nullptr;
    QLabel* Label_Latitude = nullptr;
    QLabel* Label_Longitude = nullptr;
    QLabel* Label_Size = nullptr;
    QCustomPlot* Chart = nullptr;
    QCPGraph* LineSerie = nullptr;

    void ComboBox_SequenceChange(int index);
    void Image_ChargerClick();
    void Button_VueCompleteClick();
    void Button_ExportPNGClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void setupChart();
    void fillSequenceList();
    void showNoSequence();
    void setSizeLabel(qsizetype count);
    void placeHeaderLabels();
    void clearChart();
    void setHeaderLabels(const QString& date, const QString& time, const QString& latitude,
                         const QString& longitude);
    void fitValueAxisToVisibleTimes();
    void updatePointMarkers();
    void reportError(const QString& text);

    SequenceStore m_store;
    QVector<QCPGraphData> m_points;  // the shown points, shared with the chart
    int m_shownSequence = -1;
    bool m_fitting = false;
};

}  // namespace kavorn
