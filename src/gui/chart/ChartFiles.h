#pragma once
// Charts written to files, for the viewer, the comparison and "kavorn
// --plot" alike: pictures in any format Qt writes, and PDF documents of one
// chart a page. Each chart is drawn for the width written, then put back
// for the screen. A file takes its name only once it is whole on disk; a
// failure is a French sentence naming the file.

#include "core/base/Result.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QCPPainter;
class QPdfWriter;

namespace kavorn {

class Chart;
class WholeFile;

// Image files a chart is exported to, and at what size.
enum class ImageFormat { Png, Pdf };
struct ImageSize {
    QSize layout;      // size the chart is laid out at; empty: its size on screen
    double scale = 1;  // PNG pixels per laid-out pixel
};

// Writes a drawn picture in `format` (an image format Qt writes) at 96 dots
// per inch.
Result<> writePictureFile(QImage image, const QString& path, const QByteArray& format);

// Writes the chart laid out at `layout` (empty: the plot's own size) as a
// picture of layout × scale pixels in `format` ("png", "jpg"...).
Result<> writeChartPicture(Chart& chart, const QString& path, QSize layout, double scale = 1,
                           const QByteArray& format = "png");

// A one-page PDF document of the chart laid out at `layout` (empty: the
// plot's own size), titled `title`.
Result<> writeChartPdf(Chart& chart, const QString& path, QSize layout, const QString& title);

// The chart as a PNG picture or a PDF page, at the size chosen.
Result<> writeChartImage(Chart& chart, const QString& path, ImageFormat format, ImageSize size, const QString& title);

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

    // Draws the chart as it is now on a new page. False once the document
    // cannot be written (finish() says why).
    bool addPage(Chart& chart);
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
