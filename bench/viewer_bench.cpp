// Viewer figures on a converted full memory (1677680 slots): time to load
// the file and show sequence 1, time to show the largest sequence, repaint
// time after a zoom, and the process's peak memory against the file's size.
//
// Without arguments the program runs each layout in a fresh process of its
// own (so each peak memory figure belongs to one layout) and prints a table:
//   bench_viewer                 all layouts
//   bench_viewer one|several     a single layout, in this process

#include "core/files/SequenceStore.h"
#include "core/protocol/SessionTypes.h"
#include "gui/Prompts.h"
#include "gui/viewer/ViewerWindow.h"
#include "process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kavorn;

namespace {

// Messages go to the error output; no dialog is ever asked for.
class BenchPrompts final : public Prompts {
public:
    void warn(const QString&, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void notify(const QString& title, const QString& text) override { warn(title, text); }
    bool confirm(const QString&, const QString&, bool yesByDefault) override { return yesByDefault; }
    SaveAnswer askToSave(const QString&, const QString&) override { return SaveAnswer::Cancel; }
    QString openFile(const FileChoice&) override { return {}; }
    QString saveFile(const FileChoice&) override { return {}; }
    QDate chooseDay(const QDate& shown) override { return shown; }
    std::optional<Hemispheres> chooseHemispheres(const QString&, Hemispheres shown) override { return shown; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

constexpr int SlotsPerHeader = 7;  // a 42-byte header takes 7 slots of memory

// Writes the converted form of a full memory split into sequences of the
// given relative sizes. Returns the number of the largest sequence.
int writeFullMemory(const QString& path, const std::vector<int>& weights)
{
    const int sequences = static_cast<int>(weights.size());
    const qint64 measures = RecordCapacity - qint64(sequences) * SlotsPerHeader;
    qint64 total = 0;
    for (int w : weights)
        total += w;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    block.reserve(1 << 22);
    qint64 written = 0;
    int largest = 1;
    qint64 largestCount = -1;
    for (int s = 0; s < sequences; ++s) {
        const qint64 count = s + 1 == sequences ? measures - written : measures * weights[s] / total;
        if (count > largestCount) {
            largestCount = count;
            largest = s + 1;
        }
        block += QStringLiteral(
                     "Time : %1:00:00\r\nDate : 15/01/15\r\nLatitude : 48°38.12345\r\n"
                     "Longitude : 002°17.1234\r\n")
                     .arg(s % 24, 2, 10, QLatin1Char('0'))
                     .toUtf8();
        qint32 stamp = (s * 3600 * 100) % StampsPerDay;
        char line[20];
        for (qint64 i = 0; i < count; ++i) {
            const int light = 200000 + int((i * 7919) % 50000) + int(i % 6000 < 3000 ? i % 3000 : 3000 - i % 3000) * 50;
            std::snprintf(line, sizeof line, "%07d;%07d\r\n", stamp, light);
            block.append(line, 17);
            stamp = (stamp + 1) % StampsPerDay;
            if (block.size() > (1 << 22) - 64) {
                file.write(block);
                block.resize(0);
            }
        }
        written += count;
    }
    file.write(block);
    return largest;
}

// Wall time and processor time of one step: on a busy machine the wall time
// grows with the wait for a processor, the processor time much less.
class Stopwatch {
public:
    void restart()
    {
        m_cpu = std::clock();
        m_wall.start();
    }
    QString figures() const
    {
        const double cpu = double(std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC;
        return QStringLiteral("%1 ms  (cpu %2 ms)").arg(m_wall.nsecsElapsed() / 1e6, 8, 'f', 1).arg(cpu, 6, 'f', 1);
    }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu = 0;
};

int runLayout(const QString& layout)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memory.csv"));
    std::vector<int> weights = {1};
    if (layout == QLatin1String("several"))
        weights = {3, 1, 8, 2, 5, 1, 4, 2, 6, 1};  // ten sequences, the largest about a quarter
    const int largest = writeFullMemory(path, weights);
    const qint64 fileBytes = QFileInfo(path).size();

    BenchPrompts prompts;
    ViewerWindow form(prompts);
    QCustomPlot* const chart = form.findChild<QCustomPlot*>(QStringLiteral("Chart"));
    if (chart == nullptr || chart->graphCount() != 1)
        qFatal("the viewer has no chart");
    form.show();
    QApplication::processEvents();
    const qint64 baseline = bench::currentResidentBytes();

    // Load and first display: read the file, list the sequences, show 1 and paint.
    Stopwatch t;
    t.restart();
    form.setConvertedFileName(path);
    if (!form.loadConvertedFile())
        return 1;
    chart->replot();
    const QString loadAndShow = t.figures();
    const qint64 peakAfterLoad = bench::peakResidentBytes();

    // The largest sequence: fill the series and paint.
    t.restart();
    form.showSequence(largest);
    chart->replot();
    const QString showLargest = t.figures();
    const qint64 points = chart->graph(0)->dataCount();
    const qint64 peakAfterLargest = bench::peakResidentBytes();

    // Repaints: whole sequence, after a zoom to a tenth, after a zoom to a second.
    t.restart();
    chart->replot();
    const QString repaintWhole = t.figures();
    const QCPRange whole = chart->xAxis->range();
    chart->xAxis->setRange(whole.center() - whole.size() / 20, whole.center() + whole.size() / 20);
    t.restart();
    chart->replot();
    const QString repaintTenth = t.figures();
    chart->xAxis->setRange(whole.center(), whole.center() + 1.0);
    t.restart();
    chart->replot();
    const QString repaintSecond = t.figures();

    const qint64 peak = bench::peakResidentBytes();
    const qint64 storeBytes = form.store().bytesHeld();

    // The reader alone, best of three (after the peak was taken).
    QString parseBest;
    double parseBestMs = 1e9;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        const LoadResult r = loadConvertedCsv(path);
        if (t.wallMs() < parseBestMs) {
            parseBestMs = t.wallMs();
            parseBest = t.figures();
        }
        if (!r.ok())
            return 1;
    }

    const double mb = 1024.0 * 1024.0;
    std::printf("%-8s file %.1f MB (%d sequences, largest %lld measures)\n", qPrintable(layout), fileBytes / mb,
                int(weights.size()), static_cast<long long>(points));
    std::printf("  read file alone (best of 3)          %s\n", qPrintable(parseBest));
    std::printf("  load + first display                 %s\n", qPrintable(loadAndShow));
    std::printf("  show largest sequence + paint        %s\n", qPrintable(showLargest));
    std::printf("  repaint whole sequence               %s\n", qPrintable(repaintWhole));
    std::printf("  repaint after zoom to a tenth        %s\n", qPrintable(repaintTenth));
    std::printf("  repaint after zoom to one second     %s\n", qPrintable(repaintSecond));
    std::printf("  store                                %8.1f MB\n", storeBytes / mb);
    std::printf("  resident before load                 %8.1f MB\n", baseline / mb);
    std::printf("  peak resident after load + display   %8.1f MB\n", peakAfterLoad / mb);
    std::printf("  peak resident after largest sequence %8.1f MB\n", peakAfterLargest / mb);
    std::printf("  peak resident                        %8.1f MB  (%.2f x file; %.2f x file above the start)\n",
                peak / mb, double(peak) / fileBytes, double(peak - baseline) / fileBytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1)
        return runLayout(args.at(1));

    int status = 0;
    for (const char* layout : {"one", "several"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QString::fromLatin1(layout)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            status = 1;
    }
    return status;
}
