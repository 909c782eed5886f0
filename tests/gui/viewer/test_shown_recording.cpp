// The viewer's model of what it shows: whoever reads the shown sequence
// when told of a change finds it in the measures held then, never in
// measures let go; an analysis goes with the sequence it was made for.

#include "gui/viewer/ShownRecording.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace kavorn;

namespace {

// A converted file of `sequences` sequences of three readings each, a
// second apart from 12:00:00.
SequenceStore storeOf(int sequences)
{
    QByteArray text;
    for (int k = 0; k < sequences; ++k) {
        text +=
            "Time : 12:00:00\r\nDate : 20/04/24\r\nLatitude : 42\xC2\xB0"
            "07.74432\r\nLongitude : 080\xC2\xB0"
            "05.11686\r\n";
        for (int s = 0; s < 3; ++s)
            text += QByteArray::number(4320000 + 100 * s).rightJustified(7, '0') + ";0001000\r\n";
    }
    QBuffer file(&text);
    file.open(QIODevice::ReadOnly);
    return loadConvertedCsv(file).store;
}

}  // namespace

class TestShownRecording : public QObject {
    Q_OBJECT
private slots:
    void readersAreToldBeforeTheMeasuresGo()
    {
        QTemporaryDir dir;
        ShownRecording recording;
        QStringList told;
        const auto watch = [&recording, &told](const char* signal) {
            return [&recording, &told, signal] {
                const SequenceInfo* s = recording.shown();
                const std::vector<SequenceInfo>& held = recording.store().sequences;
                const bool inside = s == nullptr || (s >= held.data() && s < held.data() + held.size());
                told << QStringLiteral("%1 %2%3")
                            .arg(QLatin1String(signal))
                            .arg(recording.shownNumber())
                            .arg(inside ? QString() : QStringLiteral(" (let go)"));
            };
        };
        connect(&recording, &ShownRecording::recordingChanged, this, watch("file"));
        connect(&recording, &ShownRecording::shownChanged, this, watch("shown"));
        connect(&recording, &ShownRecording::analysisChanged, this, watch("analysis"));

        QVERIFY(recording.open(dir.filePath(QStringLiteral("un.csv")), storeOf(2)).ok());
        QVERIFY(recording.show(2));
        QVERIFY(!recording.show(3));  // no such sequence: nothing changes
        QCOMPARE(recording.shownNumber(), 2);
        auto analysis = std::make_shared<EclipseAnalysis>();
        analysis->sequence = 2;
        recording.setAnalysis(analysis);
        QVERIFY(recording.open(dir.filePath(QStringLiteral("deux.csv")), storeOf(1)).ok());
        QCOMPARE(recording.analysis(), nullptr);
        QCOMPARE(told, (QStringList{"shown -1", "file -1", "file -1", "shown 2", "analysis 2", "analysis -1",
                                    "shown -1", "file -1", "file -1"}));
    }
};

QTEST_MAIN(TestShownRecording)
#include "test_shown_recording.moc"
