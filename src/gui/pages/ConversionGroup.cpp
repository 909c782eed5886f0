#include "gui/pages/ConversionGroup.h"

#include "core/files/ConvertedPath.h"
#include "core/files/FileError.h"
#include "gui/ControlFactory.h"
#include "gui/Look.h"
#include "gui/ObjectNames.h"
#include "gui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <atomic>

namespace kavorn {

using namespace look;

const QString ConversionGroup::NoFileText = QStringLiteral("Aucun nom de fichier");
const QString ConversionGroup::IdleText = QStringLiteral("Aucune conversion en cours");
const QString ConversionGroup::ConvertingText = QStringLiteral("Conversion en cours...");
const QString ConversionGroup::MessageTitle = QStringLiteral("Conversion des données");

ConversionGroup::ConversionGroup(Prompts& prompts, QWidget* parent) : QGroupBox(parent), m_prompts(prompts)
{
    buildControls();
    m_timer = new QTimer(this);
    m_timer->setObjectName(names::ConversionTimer);
    m_timer->setInterval(1000);
    m_timer->setSingleShot(true);

    showIdleWithoutFile();

    connect(m_chooseButton, &QPushButton::clicked, this, &ConversionGroup::chooseFile);
    connect(m_convertButton, &QPushButton::clicked, this, &ConversionGroup::askToConvert);
    connect(m_viewButton, &QPushButton::clicked, this, &ConversionGroup::viewRequested);
    connect(m_timer, &QTimer::timeout, this, &ConversionGroup::convert);
}

// A conversion under way is stopped at its next block by m_conversion, and
// the incomplete CSV dropped rather than half a file left behind.
ConversionGroup::~ConversionGroup()
{
    if (m_cursorOverridden)
        QApplication::restoreOverrideCursor();
}

void ConversionGroup::buildControls()
{
    const QFont small = arial(11, false);
    const QFont smallBold = arial(11, true);
    QWidget* client = controls::groupClient(this, names::ConversionGroup, QRect(6, 219, 400, 155),
                                            QStringLiteral("Conversion des données"), smallBold);
    m_chooseButton = controls::button(client, names::ConversionFileButton, QRect(14, 12, 130, 25),
                                      QStringLiteral("Fichier données brutes"), small);
    m_nameLabel = controls::label(client, names::ConversionFileLabel, QRect(156, 17, 234, 14), NoFileText, smallBold,
                                  clMaroon, Qt::AlignRight | Qt::AlignVCenter);
    m_convertButton =
        controls::button(client, names::ConversionButton, QRect(12, 56, 92, 25), QStringLiteral("Conversion"), small);
    m_convertButton->setEnabled(false);
    m_statusLabel =
        controls::label(client, names::ConversionStatusLabel, QRect(144, 61, 159, 14), IdleText, smallBold, clGreen);
    m_viewButton =
        controls::button(client, names::ViewButton, QRect(14, 96, 76, 25), QStringLiteral("Visualiser"), small);
    m_viewButton->setEnabled(false);
}

void ConversionGroup::showIdleWithoutFile()
{
    m_nameLabel->setText(NoFileText);
    m_convertButton->setEnabled(false);
    m_statusLabel->setText(IdleText);
    m_timer->stop();
}

void ConversionGroup::chooseFile()
{
    if (isConverting())
        return;  // the file being converted stays open until the end
    const QString path = m_prompts.openFile({QStringLiteral("Choisir le fichier de données brutes à convertir"),
                                             QString(), QStringLiteral("Data Photomètre (*.dat)"),
                                             QStringLiteral("dat"), false, QStringLiteral("conversion")});
    if (path.isEmpty())
        return;

    const QString shown = QDir::toNativeSeparators(path);
    const QString kept = m_rawFile ? QStringLiteral("\nLe fichier choisi auparavant reste sélectionné.") : QString();
    const QString notRaw = notARawFileReason(path);
    if (!notRaw.isEmpty()) {
        m_prompts.warn(MessageTitle, notRaw + kept);
        return;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_prompts.warn(MessageTitle, QStringLiteral("Impossible d'ouvrir le fichier de données brutes « %1 » : %2")
                                             .arg(shown, frenchFileReason(*file))
                                         + kept);
        return;
    }

    m_rawFile = std::move(file);  // gives up the file chosen before, if any
    m_nameLabel->setText(shown);
    m_convertButton->setEnabled(true);
}

void ConversionGroup::askToConvert()
{
    // A click that reaches the button while a conversion runs changes nothing.
    if (isConverting() || !m_rawFile)
        return;
    m_statusLabel->setText(ConvertingText);
    m_timer->start();
}

void ConversionGroup::convert()
{
    m_timer->stop();  // runs once per start
    if (isConverting() || !m_rawFile)
        return;

    const QString csvPath = convertedPathFor(m_rawFile->fileName());

    // While the worker runs, the raw file and the CSV must stay as they are:
    // no new choice, and no viewer reading a half-written CSV.
    m_viewEnabledBefore = m_viewButton->isEnabled();
    m_chooseButton->setEnabled(false);
    m_viewButton->setEnabled(false);
    m_statusLabel->setText(ConvertingText);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursorOverridden = true;

    QFile* raw = m_rawFile.get();
    m_conversion.start(
        [raw, csvPath](QPromise<ConversionResult>& promise) {
            // The converter checks its flag between blocks, each block
            // being followed by its progress: the flag follows the promise.
            std::atomic<bool> cancelled{promise.isCanceled()};
            ConversionOptions options;
            options.cancel = &cancelled;
            promise.setProgressRange(0, 100);
            options.progress = [&promise, &cancelled](qint64 done, qint64 total) {
                cancelled = promise.isCanceled();
                if (total > 0)
                    promise.setProgressValue(int(done * 100 / total));
            };
            return convertFile(*raw, csvPath, options);
        },
        [this](std::optional<ConversionResult> result) {
            // Only the group's end cancels, and that end waits for no answer.
            ConversionResult stopped;
            stopped.status = ConversionStatus::Cancelled;
            conversionEnded(result ? *result : stopped);
        },
        [this](int percent) { showProgress(percent); });
}

void ConversionGroup::showProgress(int percent)
{
    if (isConverting())
        m_statusLabel->setText(ConvertingText + QStringLiteral(" %1 %").arg(percent));
}

void ConversionGroup::conversionEnded(const ConversionResult& result)
{
    if (m_cursorOverridden) {
        QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    m_chooseButton->setEnabled(true);

    if (result.csvWritten()) {
        // The CSV is complete (or holds every whole line of a damaged raw
        // file): it is the viewer's file from now on, and a new conversion
        // needs a new choice.
        m_rawFile.reset();
        emit csvWritten(result.outputPath);
        m_viewButton->setEnabled(true);
        showIdleWithoutFile();
    } else {
        // Nothing was produced: the choice stays so the user can try again
        // once the cause is fixed.
        m_viewButton->setEnabled(m_viewEnabledBefore);
        m_statusLabel->setText(IdleText);
    }

    if (!result.message.isEmpty())
        m_prompts.warn(MessageTitle, result.message);
    emit conversionFinished();
}

}  // namespace kavorn
