// The row above the viewer's chart, fed from the header the instrument
// stores: the raw header's fields, converted to their text lines and read
// back, are the lines the row shows. This file also holds the raw header and
// the row in one program, as the application does: two types of one name
// would not build here.

#include "core/files/CsvFormat.h"
#include "core/files/RawFormat.h"
#include "core/files/SequenceStore.h"
#include "gui/ObjectNames.h"
#include "gui/viewer/SequenceCaption.h"
#include "support/WindowFixture.h"

#include <QBuffer>
#include <QLabel>
#include <QTest>

using namespace kavorn;
using test::control;

class TestSequenceCaption : public QObject {
    Q_OBJECT
private slots:
    void showsTheLinesOfTheStoredHeader()
    {
        const SequenceHeader stored = SequenceHeader::fromTexts("143015", "080424", "421234567", "080051234");
        QByteArray csv = headerLines(stored);
        for (const quint32 stamp : {5161500u, 5161600u})
            csv += dataLine(RawRecord{stamp, 1234});
        QBuffer file(&csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const LoadResult loaded = loadConvertedCsv(file);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded.store.sequences.size(), std::size_t(1));

        SequenceCaption caption(nullptr);
        caption.showHeaderOf(loaded.store.sequences.front());
        // The lines as the conversion writes them, field by field.
        QCOMPARE(control<QLabel>(caption, names::SequenceTimeLabel)->text(), QStringLiteral("Time : 14:30:15"));
        QCOMPARE(control<QLabel>(caption, names::SequenceDateLabel)->text(), QStringLiteral("Date : 08/04/24"));
        QCOMPARE(control<QLabel>(caption, names::SequenceLatitudeLabel)->text(),
                 QStringLiteral("Latitude : 42°12.34567"));
        QCOMPARE(control<QLabel>(caption, names::SequenceLongitudeLabel)->text(),
                 QStringLiteral("Longitude : 080°05.1234"));
    }
};

QTEST_MAIN(TestSequenceCaption)
#include "test_sequence_caption.moc"
