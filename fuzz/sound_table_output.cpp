// The sound-table program's header of sentence labels, and its output cut into lines as it arrives (the
// first byte picks where the bytes are cut into arrivals).
#include "fuzz/FuzzSupport.h"
#include "manager/app/OutputLines.h"
#include "manager/app/SoundTableHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    const platform::Result<QList<HeaderLabel>> labels =
        ReadHeaderLabels(fuzz::WriteInput(QStringLiteral("in.h"), data + 1, size - 1));
    if (!labels)
        fuzz::Broken("a header that exists cannot be read", labels.error());

    const qsizetype piece = 1 + data[0] % 16;
    OutputLineSplitter inPieces;
    QStringList piecewise;
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        piecewise += inPieces.add(bytes.mid(at, piece));
    const QString restOfPieces = inPieces.finish();
    OutputLineSplitter atOnce;
    QStringList whole = atOnce.add(bytes);
    const QString restAtOnce = atOnce.finish();
    if (!restOfPieces.isEmpty())
        piecewise << restOfPieces;
    if (!restAtOnce.isEmpty())
        whole << restAtOnce;
    if (piecewise != whole)
        fuzz::Broken("the lines depend on how the output arrived");
    return 0;
}
