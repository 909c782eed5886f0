#pragma once
// Date picker titled "Jour des mesures" with "OK" and "Annuler". Its date
// changes only when the user confirms.

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace kavorn {

class CalendarDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalendarDialog(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date);

private:
    QCalendarWidget* m_calendar;
    QDate m_date;
};

}  // namespace kavorn
