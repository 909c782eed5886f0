#include "WindowWrite.h"

#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "StatusReport.h"

#include "core/session/CommentLine.h"

namespace kavorn::cli {

namespace {

// Time the instrument is given to store the window before it is read back.
constexpr int StoreDelayMs = 250;

}  // namespace

int WriteWindow(Instrument& instrument, const WindowRequest& request, bool printWindow)
{
    const QString fits = CheckWindowFits(request, instrument.status().MemoryRecordCount);
    if (!fits.isEmpty()) {
        PrintError(fits + QStringLiteral(" La fenêtre n'a pas été envoyée."));
        return Refused;
    }

    const QString refused = instrument.session().writeConfiguration(request.texts);
    if (!refused.isEmpty()) {
        PrintError(refused + QStringLiteral(" La fenêtre n'a pas été envoyée."));
        return Refused;
    }
    const Instrument::WaitEnd pause = instrument.waitUntil([] { return false; }, StoreDelayMs);
    if (pause != Instrument::WaitEnd::TimedOut)
        return ReportUnfinishedWait(pause, QStringLiteral("la relecture de la fenêtre"));
    if (const int code = instrument.readStatus(); code != Done)
        return code;

    const ConfigurationReply& now = instrument.status();
    const MeasurementWindowTexts& asked = request.texts;
    if (now.Day != asked.Day || now.StartText != asked.Start || now.DurationField != asked.Duration) {
        PrintError(QStringLiteral("le photomètre n'a pas gardé la fenêtre demandée : il indique le %1 à %2 "
                                  "pendant %3, au lieu du %4 à %5 pendant %6.")
                       .arg(now.Day, now.StartText, now.DurationField, asked.Day, asked.Start, asked.Duration));
        return Refused;
    }
    const StatusFigures figures = FiguresOf(now);
    instrument.release();
    if (!printWindow)
        return Done;
    PrintLine(
        QStringLiteral("Fenêtre enregistrée dans le %1 et relue :").arg(InstrumentCaption(figures.instrumentNumber)));
    for (const QString& line : WindowLines(figures).mid(1))
        PrintLine(line);
    return Done;
}

}  // namespace kavorn::cli
