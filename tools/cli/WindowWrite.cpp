/*
 * Takes a window through test, write, pause and read-back, stopping at the first step that fails,
 * so Done is returned only once the instrument has reported the requested texts. The memory figure
 * for the test comes from the status held on entry, while the comparison and the printed lines use
 * the status read after the write.
 */
#include "WindowWrite.h"

#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "StatusReport.h"

#include "core/protocol/InstrumentCaption.h"

namespace kavorn::cli {

namespace {

// Time the instrument is given to store the window before it is read back.
constexpr int StoreDelayMs = 250;

}  // namespace

int writeWindow(Instrument& instrument, const WindowRequest& request, bool printWindow)
{
    const QString fits = checkWindowFits(request, instrument.status().memoryRecordCount);
    if (!fits.isEmpty()) {
        printError(fits + QStringLiteral(" La fenêtre n'a pas été envoyée."));
        return Refused;
    }

    if (const Result<> sent = instrument.session().writeConfiguration(request.texts); !sent) {
        printError(sent.reason() + QStringLiteral(" La fenêtre n'a pas été envoyée."));
        return Refused;
    }
    // The condition never holds, so a full pause ends as TimedOut; with another ending the
    // read-back is skipped.
    const Instrument::WaitEnd pause = instrument.waitUntil([] { return false; }, StoreDelayMs);
    if (pause != Instrument::WaitEnd::TimedOut)
        return reportUnfinishedWait(pause, QStringLiteral("la relecture de la fenêtre"));
    if (const int code = instrument.readStatus(); code != Done)
        return code;

    const ConfigurationReply& now = instrument.status();
    const MeasurementWindowTexts& asked = request.texts;
    // The match is on exact text: 1:00:00 read back for 01:00:00 would be refused.
    if (now.day != asked.day || now.startText != asked.start || now.durationField != asked.duration) {
        printError(QStringLiteral("le photomètre n'a pas gardé la fenêtre demandée : il indique le %1 à %2 "
                                  "pendant %3, au lieu du %4 à %5 pendant %6.")
                       .arg(now.day, now.startText, now.durationField, asked.day, asked.start, asked.duration));
        return Refused;
    }
    // The figures are taken before the release, so the printing below no longer reads the
    // instrument's status.
    const StatusFigures figures = figuresOf(now);
    instrument.release();
    if (!printWindow)
        return Done;
    printLine(
        QStringLiteral("Fenêtre enregistrée dans le %1 et relue :").arg(instrumentCaption(figures.instrumentNumber)));
    for (const QString& line : windowLines(figures).mid(1))
        printLine(line);
    return Done;
}

}  // namespace kavorn::cli
