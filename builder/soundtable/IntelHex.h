#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The image programmed into the demo/eval board: 1 MB, addresses 0x00000 to 0xFFFFF, unwritten bytes 0xFF.
constexpr qint32 kHexImageSize = 0x100000;

// What a HEX file put into the image.
struct HexExtent {
    qint32 highest = 0;    // the highest address written
    bool hasData = false;  // a data byte was stored (a file whose only byte is at address 0 has data)
};

// Reads an Intel HEX file into `image`, which is first resized to the whole 1 MB and set to 0xFF. Lines that
// do not begin with ":" are skipped; every record is checked for its form and checksum; data records follow
// the latest extended segment (02) or extended linear (04) address; an end record (01) ends the reading;
// start addresses (03, 05) are ignored. Hexadecimal digits may be in either letter case. The error, for a
// "Download Error" box, says why the file was refused.
platform::Result<HexExtent> LoadIntelHex(const QString& path, QByteArray& image);
