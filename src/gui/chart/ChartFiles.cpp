#include "gui/chart/ChartFiles.h"

#include "gui/chart/Chart.h"

#include "core/files/FileError.h"
#include "core/files/WholeFile.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>

#include <qcustomplot.h>

namespace kavorn {

namespace {

// Qt turns a PNG "quality" into zlib's compression level: 85 gives level 1,
// the fastest. A chart is mostly white and compresses well at any level;
// level 1 writes a file a third larger in less than half the time of
// Qt's default (level 6), which counts when a script writes many of them.
constexpr int PngQuality = 85;

}  // namespace

Result<> writeChartPicture(Chart& chart, const QString& path, QSize layout, double scale, const QByteArray& format)
{
    QCustomPlot& plot = chart.plot();
    chart.fitToWidth(layout.isEmpty() ? plot.width() : layout.width());
    QImage image = plot.toPixmap(layout.width(), layout.height(), scale).toImage();
    chart.fitToWidth(plot.width());
    if (image.isNull())
        return failure(fileErrorMessage(FileAction::Write, path, QStringLiteral("mémoire insuffisante pour l'image")));
    return writePictureFile(std::move(image), path, format);
}

Result<> writeChartPdf(Chart& chart, const QString& path, QSize layout, const QString& title)
{
    ChartPdf document(path, layout.isEmpty() ? chart.plot().size() : layout, title);
    document.addPage(chart);
    return document.finish();  // says why the page could not be drawn
}

Result<> writeChartImage(Chart& chart, const QString& path, ImageFormat format, ImageSize size, const QString& title)
{
    const QSize layout = size.layout.isEmpty() ? chart.plot().size() : size.layout;
    return format == ImageFormat::Pdf ? writeChartPdf(chart, path, layout, title)
                                      : writeChartPicture(chart, path, layout, size.scale);
}

Result<> writePictureFile(QImage image, const QString& path, const QByteArray& format)
{
    // 96 dots per inch, as the screen shows it, for the programs that read it.
    const int dotsPerMeter = qRound(96 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);

    // Encoded in memory first: a disk that fills up fails the file's own
    // write, which says why, rather than the encoder halfway through.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(PngQuality);
    if (!writer.write(image)) {
        const QString why = writer.error() == QImageWriter::UnsupportedFormatError
                                ? QStringLiteral("ce format d'image n'est pas pris en charge")
                                : QStringLiteral("mémoire insuffisante ?");
        return failure(fileErrorMessage(FileAction::Write, path,
                                        QStringLiteral("l'image n'a pas pu être codée en %1 (%2)")
                                            .arg(QString::fromLatin1(format).toUpper(), why)));
    }
    return writeWholeFile(path, bytes);
}

// ---------------------------------------------------------------------------

ChartPdf::ChartPdf(const QString& path, QSize layout, const QString& title)
    : m_file(std::make_unique<WholeFile>(path)), m_painter(std::make_unique<QCPPainter>()), m_layout(layout)
{
    if (const Result<> opened = m_file->open(); !opened) {
        m_failure = opened.reason();
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(&m_file->device());
    // At the screen's resolution the chart's texts take on the page the
    // share of the chart they take on screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_writer->setResolution(screen ? qRound(screen->logicalDotsPerInchY()) : 96);
    m_writer->setCreator(QStringLiteral("KAVORN"));
    m_writer->setTitle(title);
    m_writer->setPageLayout(QPageLayout(QPageSize(QSizeF(layout), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

ChartPdf::~ChartPdf()
{
    // Not finished: the document is given up, nothing takes its name.
    if (m_painter->isActive())
        m_painter->end();
}

bool ChartPdf::addPage(Chart& chart)
{
    if (!m_failure.isEmpty() || m_finished)
        return false;
    if (m_pages == 0) {
        if (!m_painter->begin(m_writer.get())) {
            m_failure = fileErrorMessage(FileAction::Write, m_file->path(),
                                         QStringLiteral("le document PDF n'a pas pu être commencé"));
            return false;
        }
        m_painter->setMode(QCPPainter::pmVectorized);
        m_painter->setMode(QCPPainter::pmNoCaching);
    } else if (!m_writer->newPage()) {
        m_failure = fileErrorMessage(FileAction::Write, m_file->path(),
                                     QStringLiteral("une page de plus n'a pas pu être commencée"));
        return false;
    }
    ++m_pages;
    // The page is as many points as the chart is laid out in pixels.
    m_painter->setWindow(QRect(QPoint(0, 0), m_layout));
    QCustomPlot& plot = chart.plot();
    chart.fitToWidth(m_layout.width());
    plot.toPainter(m_painter.get(), m_layout.width(), m_layout.height());
    chart.fitToWidth(plot.width());
    return true;
}

Result<> ChartPdf::finish()
{
    if (m_finished)
        return failure(QStringLiteral("Le document « %1 » est déjà terminé.").arg(shownPath(m_file->path())));
    m_finished = true;
    if (m_painter->isActive() && !m_painter->end() && m_failure.isEmpty())
        m_failure = fileErrorMessage(FileAction::Write, m_file->path(),
                                     QStringLiteral("le document PDF n'a pas pu être terminé"));
    if (!m_failure.isEmpty())
        return failure(m_failure);
    if (m_pages == 0)
        return failure(
            fileErrorMessage(FileAction::Write, m_file->path(), QStringLiteral("le document n'a aucune page")));
    return m_file->commit();
}

}  // namespace kavorn
