#include "gui/viewer/SequenceChart.h"

#include "core/files/FileError.h"
#include "core/files/WholeFile.h"
#include "gui/ObjectNames.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>

#include <algorithm>
#include <new>

namespace kavorn {

namespace {

// Qt turns a PNG "quality" into zlib's compression level: 85 gives level 1,
// the fastest. A chart is mostly white and compresses well at any level;
// level 1 writes a file a third larger in less than half the time of
// Qt's default (level 6), which counts when a script writes many of them.
constexpr int PngQuality = 85;

}  // namespace

TimeOfDayTicker::TimeOfDayTicker()
{
    setTimeFormat(QStringLiteral("%h:%m:%s.%z"));
}

QString TimeOfDayTicker::getTickLabel(double tick, const QLocale&, QChar, int)
{
    return timeOfDayText(tick);
}

// ---------------------------------------------------------------------------

SequenceChart::SequenceChart(QCustomPlot& plot) : m_plot(plot)
{
    m_series = m_plot.addGraph();
    m_series->setObjectName(names::SequenceSeries);
    m_series->setPen(QPen(Qt::blue));
    m_series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot, QPen(Qt::blue), QBrush(Qt::blue), 1));

    QCPAxis* time = m_plot.xAxis;
    time->setTicker(QSharedPointer<TimeOfDayTicker>::create());
    time->setTickLabelRotation(90);
    time->setTickLabelPadding(5);

    m_plot.yAxis->setNumberFormat(QStringLiteral("g"));
    m_plot.yAxis->setNumberPrecision(10);

    const QPen silver(QColor(192, 192, 192), 0, Qt::SolidLine);
    for (QCPAxis* axis : {m_plot.xAxis, m_plot.yAxis}) {
        axis->grid()->setPen(silver);
        axis->grid()->setSubGridVisible(false);
        axis->setSubTicks(false);
    }
}

void SequenceChart::clear()
{
    m_series->setData(QSharedPointer<QCPGraphDataContainer>::create());
    m_points = QVector<QCPGraphData>();
    m_placed = {};
}

bool SequenceChart::showSequence(const SequenceStore& store, const SequenceInfo& sequence)
{
    // The points are built in a buffer that the series then shares. Taking
    // the series' share back first lets the buffer be rewritten in place, so
    // showing a sequence allocates only when it is the largest shown so far.
    m_series->setData(QSharedPointer<QCPGraphDataContainer>::create());
    m_placed = {};
    try {
        if (m_points.capacity() < sequence.count) {
            m_points = QVector<QCPGraphData>();
            m_points.reserve(sequence.count);
        }
        m_points.resize(sequence.count);
    } catch (const std::bad_alloc&) {
        m_points = QVector<QCPGraphData>();
        return false;
    }
    const auto lights = store.lightsOf(sequence);
    QCPGraphData* out = m_points.data();
    m_placed = placeOnTimeAxis(store.stampsOf(sequence), [&out, lights](qsizetype k, double key) {
        out->key = key;
        out->value = lights[k];
        ++out;
    });
    m_points.resize(m_placed.placed);
    // Stamps that go back in time: the series needs its points in time order.
    if (!m_placed.inTimeOrder)
        std::sort(m_points.begin(), m_points.end(), qcpLessThanSortKey<QCPGraphData>);
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    data->set(m_points, true);
    m_series->setData(data);
    fitWholeSequence();
    return true;
}

void SequenceChart::fitWholeSequence()
{
    if (m_series->dataCount() > 0)
        m_series->rescaleAxes();
}

void SequenceChart::fitPointMarkers(int pixelsAcross)
{
    const QCPRange view = m_plot.xAxis->range();
    const auto data = m_series->data();
    const qsizetype inView = data->findEnd(view.upper) - data->findBegin(view.lower);
    const bool dense = inView > qMax(pixelsAcross, 1);
    const auto shape = dense ? QCPScatterStyle::ssNone : QCPScatterStyle::ssDot;
    if (m_series->scatterStyle().shape() != shape)
        m_series->setScatterStyle(QCPScatterStyle(shape, QPen(Qt::blue), QBrush(Qt::blue), 1));
}

Result<> SequenceChart::writePicture(const QString& path, QSize layout, double scale, const QByteArray& format)
{
    const QSize size = layout.isEmpty() ? QSize() : layout;
    // The dots are chosen for the width drawn, then put back for the screen.
    fitPointMarkers(size.isEmpty() ? m_plot.width() : size.width());
    QImage image = m_plot.toPixmap(size.width(), size.height(), scale).toImage();
    fitPointMarkers(m_plot.width());
    if (image.isNull())
        return failure(fileErrorMessage(FileAction::Write, path, QStringLiteral("mémoire insuffisante pour l'image")));
    return writePictureFile(std::move(image), path, format);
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

bool ChartPdf::addPage(SequenceChart& chart)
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
    chart.fitPointMarkers(m_layout.width());
    chart.plot().toPainter(m_painter.get(), m_layout.width(), m_layout.height());
    chart.fitPointMarkers(chart.plot().width());
    return true;
}

Result<> ChartPdf::finish()
{
    if (m_finished)
        return failure(
            QStringLiteral("Le document « %1 » est déjà terminé.").arg(QDir::toNativeSeparators(m_file->path())));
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
