#pragma once
// "Conversion des données": choose a raw data file, convert it to CSV beside
// it, then let the user open the viewer on the result. The conversion itself
// runs on a worker thread so the window keeps answering; the status label
// shows how far it has gone. The work starts one tick of Timer_Conversion
// after the click, once the status text is on screen.

#include "core/files/Converter.h"
#include "gui/jobs/BackgroundJob.h"

#include <QGroupBox>
#include <QString>

#include <memory>
#include <optional>

class QFile;
class QLabel;
class QPushButton;
class QTimer;

namespace kavorn {

class Prompts;

class ConversionGroup : public QGroupBox {
    Q_OBJECT
public:
    static const QString NoFileText;
    static const QString IdleText;
    static const QString ConvertingText;
    static const QString MessageTitle;

    ConversionGroup(Prompts& prompts, QWidget* parent);
    ~ConversionGroup() override;

    bool isConverting() const { return m_conversion.running(); }

signals:
    // A CSV was written (whole, or every complete line of a damaged file).
    void csvWritten(const QString& path);
    // "Visualiser" was clicked.
    void viewRequested();
    // A conversion ended, well or not; the controls are back in their state.
    void conversionFinished();

private:
    void buildControls();
    void chooseFile();
    void askToConvert();
    void convert();
    void showProgress(int percent);
    void conversionEnded(const ConversionResult& result);
    void showIdleWithoutFile();

    Prompts& m_prompts;

    QPushButton* m_chooseButton = nullptr;
    QLabel* m_nameLabel = nullptr;
    QPushButton* m_convertButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_viewButton = nullptr;
    QTimer* m_timer = nullptr;

    // The chosen raw file, open for reading from its choice to the end of
    // its conversion.
    std::unique_ptr<QFile> m_rawFile;

    bool m_viewEnabledBefore = false;
    bool m_cursorOverridden = false;
    // After the raw file it reads: destroyed first, it stops the work and
    // waits for it, and the incomplete CSV is removed.
    BackgroundJob<ConversionResult> m_conversion;
};

}  // namespace kavorn
