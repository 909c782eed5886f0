#pragma once
// The configuration report written at each disconnection: a small text file
// "KAVORN007_CONF.txt" in the current directory that records what the window
// showed about the instrument, eight lines ended by CR LF, UTF-8 without a
// byte-order mark.

#include "core/base/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kavorn {

// The texts on screen at the moment of the disconnection.
struct ConfigurationReportTexts {
    qint32 instrumentNumber = 0;
    QString remaining;    // caption of the remaining-time label
    QString recordCount;  // caption of the record-count label
    QString day;
    QString start;
    QString duration;
    QString end;  // caption of the end label
};

// "KAVORN" + number padded to three digits (a longer number kept whole) + "_CONF.txt".
QString configurationReportFileName(qint32 instrumentNumber);

// The eight lines, CR LF ended, in UTF-8.
QByteArray configurationReportContent(const ConfigurationReportTexts& texts);

// Writes `content` to `path`, replacing any earlier file only once the new one
// is complete.
Result<> writeReportFile(const QString& path, const QByteArray& content);

}  // namespace kavorn
