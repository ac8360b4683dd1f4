// An instrument's zone file.
#include "builder/encoding/InstrumentList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZoneFile zones = ReadZoneFile(fuzz::WriteInput(QStringLiteral("in.zon"), data, size));
    ZoneMap map;
    for (const InstrumentZone& zone : zones.zones) {
        (void)map.covers(zone);
        // Marked after the query, so covers() is asked while the map holds only the earlier zones.
        map.mark(zone);
    }
    QString text = QString::fromLatin1(fuzz::Bytes(data, size));
    qsizetype position = 0;
    // At most 64 numbers are read, which bounds the run on a long text.
    for (int n = 0; n < 64 && position < text.size(); ++n) {
        const qsizetype before = position;
        (void)NextNumber(text, position);
        if (position < before)
            fuzz::Broken("NextNumber went back");
        // Without progress the next call would start at the same place again.
        if (position == before)
            break;
    }
    return 0;
}
