/*
 * Paints a small tile icon anew on each call, with the colour and letter that a table holds for
 * the image number.
 */
#include "ListImages.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kImageSize = 16;

struct ImageLook {
    QRgb colour;
    char mark;
};

// Drawn rather than loaded: a coloured tile with a letter, telling the kinds apart at a glance.
constexpr ImageLook kLooks[] = {
    {0x808080, 'W'}, {0x3070C0, 'G'}, {0xC08000, 'P'}, {0x30A030, 'T'}, {0x8040A0, 'S'}, {0xA0A0A0, 'w'},
    {0x4090E0, 'c'}, {0xE0A030, 'p'}, {0xA070C0, 's'}, {0xE04040, 'c'}, {0xE04040, 'p'},
};

}  // namespace

QIcon ListImage(int index)
{
    // The table has 11 entries, so a number outside 0 to 10 gives a null icon.
    if (index < 0 || index >= int(std::size(kLooks)))
        return {};
    QPixmap pixmap(kImageSize, kImageSize);
    // A new pixmap's content is undefined; without this the corners outside the rounded tile would
    // show it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(kLooks[index].colour));
    painter.setPen(Qt::NoPen);
    // From 1, 14 pixels wide: one pixel stays clear on every side of the 16.
    painter.drawRoundedRect(QRectF(1, 1, kImageSize - 2, kImageSize - 2), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(QChar(kLooks[index].mark)));
    return QIcon(pixmap);
}
