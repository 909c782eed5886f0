#pragma once
// "Éclipse" dialog of the "Fenêtrage" page: an eclipse of the table, the
// observer's place and a margin give the contacts at that place and the
// measurement window that records them. "Appliquer" hands the window to the
// page, which shows it as edited; the place is remembered for next time.
// Contacts that fall with the Sun set (or not yet risen) are said, and when
// the Sun sets during the eclipse the window can be ended at sunset.

#include "core/eclipse/EclipseWindow.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kavorn {

class EclipseDialog : public QDialog {
    Q_OBJECT
public:
    // The eclipse selected first is the next one from `today` on.
    EclipseDialog(const QDate& today, QWidget* parent);

    // The recording time left in the instrument's memory, when known; the
    // window is then cut to it.
    void setRemainingSeconds(std::optional<qint32> seconds);

    // The place typed, if both coordinates read.
    std::optional<ObserverPlace> place() const;
    // The window shown, as "Appliquer" would give it.
    const EclipseWindowPlan& plan() const { return m_plan; }

    // Where the last place is kept in the settings.
    static const QString SettingsGroup;

signals:
    // "Appliquer": the day, start and duration to put on the page.
    void windowApplied(const QDate& day, qint32 startSeconds, qint32 durationSeconds);

private:
    void buildControls();
    QFormLayout* buildPlaceFields();
    QGroupBox* buildCircumstances();
    QGroupBox* buildWindowBox();
    QDialogButtonBox* buildButtons();
    void fillEclipses(const QDate& today);
    void restorePlace();
    void savePlace() const;
    void recompute();
    void showNothing(const QString& why);
    void apply();

    std::optional<qint32> m_remaining;
    EclipseWindowPlan m_plan;

    QComboBox* m_eclipseBox = nullptr;
    QLineEdit* m_latitudeEdit = nullptr;
    QComboBox* m_latitudeSide = nullptr;
    QLineEdit* m_longitudeEdit = nullptr;
    QComboBox* m_longitudeSide = nullptr;
    QSpinBox* m_heightBox = nullptr;
    QSpinBox* m_marginBox = nullptr;
    QLabel* m_kindLabel = nullptr;
    QLabel* m_contactLabels[5] = {};
    QLabel* m_magnitudeLabel = nullptr;
    QLabel* m_obscurationLabel = nullptr;
    QLabel* m_durationLabel = nullptr;
    QLabel* m_horizonLabel = nullptr;
    QCheckBox* m_endAtSunsetBox = nullptr;
    QLabel* m_windowLabel = nullptr;
    QLabel* m_cutLabel = nullptr;
    QPushButton* m_applyButton = nullptr;
};

}  // namespace kavorn
