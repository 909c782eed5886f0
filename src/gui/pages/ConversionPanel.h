#pragma once
// The "Conversion des données" group of the memory page: choose a raw data
// file, convert it to CSV beside it, then let the user open the viewer on the
// result. The conversion itself runs on a worker thread so the window keeps
// answering; the status label shows how far it has gone.

#include "core/files/Converter.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QFile;
class QLabel;
class QPushButton;
class QThread;
class QTimer;
class QWidget;

namespace kavorn {

class ConversionPanel : public QObject {
    Q_OBJECT
public:
    // `form` holds the controls (found by object name); `setConvertedFileName`
    // hands the path of each CSV written to the viewer.
    ConversionPanel(QWidget* form, std::function<void(const QString&)> setConvertedFileName);
    ~ConversionPanel() override;

    // Asks the user for the raw file; returns an empty text when cancelled.
    // Defaults to a file-open dialog; tests put their own choice here.
    std::function<QString()> ChooseFile;
    // Tells the user something that needs their attention. Defaults to a
    // warning box; tests collect the texts instead.
    std::function<void(const QString& title, const QString& text)> ShowMessage;

    // Handlers of the group's buttons and timer.
    void Button_FichierConversionClick();
    void Button_ConversionClick();
    void Timer_ConversionTimer();

    bool IsConverting() const { return m_worker != nullptr; }
    // The outcome of the last conversion that ran.
    const ConversionResult& LastResult() const { return m_result; }

    static const QString NoFileText;
    static const QString IdleText;
    static const QString ConvertingText;
    static const QString MessageTitle;

signals:
    // A conversion ended, well or not; the controls are back in their state.
    void ConversionFinished();

private:
    QString chooseWithDialog();
    void showProgress(int percent);
    void conversionEnded();
    void showIdleWithoutFile();

    QWidget* m_form;
    std::function<void(const QString&)> m_setConvertedFileName;

    QPushButton* m_chooseButton;
    QLabel* m_nameLabel;
    QPushButton* m_convertButton;
    QLabel* m_statusLabel;
    QPushButton* m_viewButton;
    QTimer* m_timer;

    // The chosen raw file, open for reading from its choice to the end of
    // its conversion.
    std::unique_ptr<QFile> m_rawFile;
    QString m_lastFolder;

    QThread* m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    ConversionResult m_result;  // written by the worker, read once it has finished
    bool m_viewEnabledBefore = false;
    bool m_cursorOverridden = false;
};

}  // namespace kavorn
