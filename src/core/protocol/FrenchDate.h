#pragma once
// The date written out in French words, as the clock panel shows it:
// "Mercredi 28 janvier 2015".

#include <QDate>
#include <QString>

namespace kavorn {

QString frenchDateText(const QDate& date);

}  // namespace kavorn
