// The Intel HEX image the board download programs.
#include "builder/soundtable/IntelHex.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept between inputs: a new 1 MB image for each would be most of the run, and the reader fills it anew.
    static QByteArray image;
    const platform::Result<HexExtent> loaded =
        LoadIntelHex(fuzz::WriteInput(QStringLiteral("in.hex"), data, size), image);
    if (image.size() != kHexImageSize)
        fuzz::Broken("the image is not 1 MB");
    if (loaded && (loaded->highest < 0 || loaded->highest >= kHexImageSize))
        fuzz::Broken("the highest address lies outside the image");
    return 0;
}
