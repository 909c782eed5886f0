#pragma once
// Charts written to files, for the viewer, the comparison and "kavorn
// --plot" alike: pictures in any format Qt writes, and PDF documents of one
// chart a page. A file takes its name only once it is whole on disk; a
// failure is a French sentence naming the file.

#include "core/base/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QCPPainter;
class QCustomPlot;
class QPdfWriter;

namespace kavorn {

class WholeFile;

// Writes a drawn picture in `format` (an image format Qt writes) at 96 dots
// per inch.
Result<> writePictureFile(QImage image, const QString& path, const QByteArray& format);

// Writes the plot laid out at `layout` (empty: the plot's own size) as a
// picture of layout × scale pixels in `format`.
Result<> writePlotPicture(QCustomPlot& plot, const QString& path, QSize layout, double scale, const QByteArray& format);

// A PDF document of charts, one a page. Each page is `layout` points wide
// and high with the chart laid out at that size in pixels, so the chart's
// texts keep on paper the size they have on screen. A document that fails
// leaves nothing behind.
class ChartPdf {
public:
    ChartPdf(const QString& path, QSize layout, const QString& title);
    ~ChartPdf();
    ChartPdf(const ChartPdf&) = delete;
    ChartPdf& operator=(const ChartPdf&) = delete;

    QSize layout() const { return m_layout; }
    // Draws the plot as it is now on a new page. False once the document
    // cannot be written (finish() says why).
    bool addPage(QCustomPlot& plot);
    // Ends the document and puts it in place.
    Result<> finish();

private:
    std::unique_ptr<WholeFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QCPPainter> m_painter;
    QSize m_layout;
    QString m_failure;  // why the document cannot be written
    bool m_finished = false;
    int m_pages = 0;
};

}  // namespace kavorn
