#pragma once
// The clock of the connection panel: the PC's local time and the date in
// French words, refreshed every second for the life of the window.

#include <QLocale>
#include <QObject>
#include <QTime>

class QLabel;
class QTimer;

namespace kavorn {

// The time in the locale's long format, without the time-zone name.
QString LongTimeText(const QTime& time, const QLocale& locale = QLocale::system());

class Clock : public QObject {
    Q_OBJECT
public:
    // Uses Label_Horloge, Label_TU_PC, Label_Date and Timer_Horloge of `form`.
    explicit Clock(QWidget& form);

    // Writes the current time and date into the labels.
    void showNow();
    void Timer_HorlogeTimer();

private:
    QLabel* m_time;
    QLabel* m_mark;
    QLabel* m_date;
};

}  // namespace kavorn
