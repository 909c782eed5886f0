#pragma once
// Builds a memory dump as the instrument puts it on the wire, from a memory
// image, independently of the code that frames it: packets of 200 records of
// 6 bytes, the rest in a last packet, an empty memory boundary closed by one
// slot of erased memory; each packet between 96 97 98 and 9A 9B 9C.

#include <QByteArray>
#include <QList>

namespace kavorn::test {

// `records` records whose light values include the bytes of both markers
// (or none of them, with `markerBytes` false).
inline QByteArray memoryWithMarkerBytes(int records, bool markerBytes = true)
{
    QByteArray memory;
    for (int k = 0; k < records; ++k) {
        const int stamp = 360000 + k;
        int light = k % 7 == 3 ? 0x9A9B9C : (k % 11 == 5 ? 0x969798 : 1000 + k);
        if (!markerBytes)
            light = 1000 + k;
        for (int shift : {16, 8, 0})
            memory += char((stamp >> shift) & 0xFF);
        for (int shift : {16, 8, 0})
            memory += char((light >> shift) & 0xFF);
    }
    return memory;
}

inline QList<QByteArray> payloadsOf(const QByteArray& memory)
{
    QList<QByteArray> payloads;
    const int packetBytes = 1200;
    qsizetype at = 0;
    while (memory.size() - at >= packetBytes) {
        payloads << memory.mid(at, packetBytes);
        at += packetBytes;
    }
    payloads << (at < memory.size() ? memory.mid(at) : QByteArray(6, char(0xFF)));
    return payloads;
}

inline QByteArray wireOf(const QList<QByteArray>& payloads, const QByteArray& between = {})
{
    QByteArray wire;
    for (int i = 0; i < payloads.size(); ++i) {
        if (i > 0)
            wire += between;
        wire += QByteArray("\x96\x97\x98", 3) + payloads[i] + QByteArray("\x9A\x9B\x9C", 3);
    }
    return wire;
}

// The image a transfer must store: every payload, in order.
inline QByteArray joined(const QList<QByteArray>& payloads)
{
    QByteArray all;
    for (const QByteArray& p : payloads)
        all += p;
    return all;
}

}  // namespace kavorn::test
