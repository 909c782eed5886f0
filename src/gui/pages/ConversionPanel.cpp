#include "gui/pages/ConversionPanel.h"

#include "gui/RequiredControl.h"
#include "core/files/TextHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>


namespace kavorn {

const QString ConversionPanel::NoFileText = QStringLiteral("Aucun nom de fichier");
const QString ConversionPanel::IdleText = QStringLiteral("Aucune conversion en cours");
const QString ConversionPanel::ConvertingText = QStringLiteral("Conversion en cours...");
const QString ConversionPanel::MessageTitle = QStringLiteral("Conversion des données");

ConversionPanel::ConversionPanel(QWidget* form,
                                 std::function<void(const QString&)> setConvertedFileName)
    : QObject(form),
      m_form(form),
      m_setConvertedFileName(std::move(setConvertedFileName)),
      m_chooseButton(RequiredControl<QPushButton>(*form, "Button_FichierConversion")),
      m_nameLabel(RequiredControl<QLabel>(*form, "Label_NomFichierConversion")),
      m_convertButton(RequiredControl<QPushButton>(*form, "Button_Conversion")),
      m_statusLabel(RequiredControl<QLabel>(*form, "Label_ResteConversion")),
      m_viewButton(RequiredControl<QPushButton>(*form, "Button_Visualiser")),
      m_timer(RequiredControl<QTimer>(*form, "Timer_Conversion"))
{
    ChooseFile = [this] { return chooseWithDialog(); };
    ShowMessage = [this](const QString& title, const QString& text) {
        QMessageBox::warning(m_form, title, text);
    };

    m_chooseButton->setEnabled(true);
    m_viewButton->setEnabled(false);
    showIdleWithoutFile();

    connect(m_chooseButton, &QPushButton::clicked, this,
            &ConversionPanel::Button_FichierConversionClick);
    connect(m_convertButton, &QPushButton::clicked, this,
            &ConversionPanel::Button_ConversionClick);
    connect(m_timer, &QTimer::timeout, this, &ConversionPanel::Timer_ConversionTimer);
}

ConversionPanel::~ConversionPanel()
{
    if (m_worker) {
        // The window is going away: stop at the next block and drop the
        // incomplete CSV rather than leave half a file behind.
        m_cancel = true;
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    if (m_cursorOverridden)
        QApplication::restoreOverrideCursor();
}

QString ConversionPanel::chooseWithDialog()
{
    QFileDialog dialog(m_form, QStringLiteral("Choisir le fichier de données brutes à convertir"),
                       m_lastFolder, QStringLiteral("Data Photomètre (*.dat)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void ConversionPanel::showIdleWithoutFile()
{
    m_nameLabel->setText(NoFileText);
    m_convertButton->setEnabled(false);
    m_statusLabel->setText(IdleText);
    m_timer->stop();
}

void ConversionPanel::Button_FichierConversionClick()
{
    if (IsConverting())
        return;  // the file being converted stays open until the end
    const QString path = ChooseFile ? ChooseFile() : QString();
    if (path.isEmpty())
        return;

    const QString shown = QDir::toNativeSeparators(path);
    const QString kept = m_rawFile
                             ? QStringLiteral("\nLe fichier choisi auparavant reste sélectionné.")
                             : QString();
    if (QFileInfo(path).isDir()) {
        ShowMessage(MessageTitle,
                    QStringLiteral("« %1 » est un dossier, pas un fichier de données brutes.")
                            .arg(shown)
                        + kept);
        return;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ShowMessage(MessageTitle,
                    QStringLiteral("Impossible d'ouvrir le fichier de données brutes « %1 » : %2")
                            .arg(shown, file->errorString())
                        + kept);
        return;
    }

    m_rawFile = std::move(file);  // gives up the file chosen before, if any
    m_lastFolder = QFileInfo(path).absolutePath();
    m_nameLabel->setText(shown);
    m_convertButton->setEnabled(true);
}

void ConversionPanel::Button_ConversionClick()
{
    // A click that reaches the button while a conversion runs changes nothing.
    if (IsConverting() || !m_rawFile)
        return;
    m_statusLabel->setText(ConvertingText);
    // The work starts one tick later, once the status text is on screen.
    m_timer->start();
}

void ConversionPanel::Timer_ConversionTimer()
{
    m_timer->stop();  // runs once per start
    if (IsConverting() || !m_rawFile)
        return;

    const QString csvPath = ConvertedPathFor(m_rawFile->fileName());
    m_cancel = false;
    m_result = ConversionResult();

    // While the worker runs, the raw file and the CSV must stay as they are:
    // no new choice, and no viewer reading a half-written CSV.
    m_viewEnabledBefore = m_viewButton->isEnabled();
    m_chooseButton->setEnabled(false);
    m_viewButton->setEnabled(false);
    m_statusLabel->setText(ConvertingText);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursorOverridden = true;

    QFile* raw = m_rawFile.get();
    m_worker = QThread::create([this, raw, csvPath] {
        ConversionOptions options;
        options.Cancel = &m_cancel;
        int lastPercent = -1;
        options.Progress = [this, &lastPercent](qint64 done, qint64 total) {
            if (total <= 0)
                return;
            const int percent = int(done * 100 / total);
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            QMetaObject::invokeMethod(this, [this, percent] { showProgress(percent); },
                                      Qt::QueuedConnection);
        };
        m_result = ConvertFile(*raw, csvPath, options);
    });
    connect(m_worker, &QThread::finished, this, &ConversionPanel::conversionEnded);
    m_worker->start();
}

void ConversionPanel::showProgress(int percent)
{
    if (IsConverting())
        m_statusLabel->setText(ConvertingText + QStringLiteral(" %1 %").arg(percent));
}

void ConversionPanel::conversionEnded()
{
    if (!m_worker)
        return;
    m_worker->wait();
    m_worker->deleteLater();
    m_worker = nullptr;

    if (m_cursorOverridden) {
        QApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
    m_chooseButton->setEnabled(true);

    if (m_result.csvWritten()) {
        // The CSV is complete (or holds every whole line of a damaged raw
        // file): it is the viewer's file from now on, and a new conversion
        // needs a new choice.
        m_rawFile.reset();
        if (m_setConvertedFileName)
            m_setConvertedFileName(m_result.OutputPath);
        m_viewButton->setEnabled(true);
        showIdleWithoutFile();
    } else {
        // Nothing was produced: the choice stays so the user can try again
        // once the cause is fixed.
        m_viewButton->setEnabled(m_viewEnabledBefore);
        m_statusLabel->setText(IdleText);
    }

    if (!m_result.Message.isEmpty())
        ShowMessage(MessageTitle, m_result.Message);
    emit ConversionFinished();
}

}  // namespace kavorn
