#pragma once
// The clock of the connection panel: the PC's local time and the date in
// French words, refreshed every second for the life of the window.

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTime>

class QLabel;
class QTimer;

namespace kavorn {

// The time in the locale's long format, without the time-zone name.
QString longTimeText(const QTime& time, const QLocale& locale = QLocale::system());

class Clock : public QObject {
    Q_OBJECT
public:
    // `time`, `mark` ("PC") and `date` are the panel's labels; the clock
    // ticks with `timer`.
    Clock(QLabel* time, QLabel* mark, QLabel* date, QTimer* timer, QObject* parent);

    // Writes the current time and date into the labels.
    void showNow();

private:
    void tick();

    QLabel* m_time;
    QLabel* m_mark;
    QLabel* m_date;
};

}  // namespace kavorn
