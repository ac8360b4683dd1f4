/*
 * Turns typed text into the form the module stores and back. For capitals, "_" and digits that fit
 * the module's room, ToModuleLabel and DecodeLabel undo each other: "A1" becomes "A^B" and is
 * shown as "A1" again. LabelCost tells beforehand how much room a text needs, so "A1" costs 3.
 */
#include "manager/model/LabelRules.h"

namespace {

constexpr char kDigitMark = '^';
constexpr int kDigitShift = 17;  // '0' + 17 = 'A'
constexpr int kModuleLabelLength = 20;

bool isModuleChar(char c) { return (c >= 'A' && c <= 'Z') || c == '_' || c == kDigitMark; }

}  // namespace

std::optional<QChar> FilterLabelChar(QChar c)
{
    if (c == u' ' || c == u'-')
        return QChar(u'_');
    if (c >= u'a' && c <= u'z')
        return QChar(char16_t(c.unicode() - u'a' + u'A'));
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')
        return c;
    return std::nullopt;
}

int LabelCost(const QString& text)
{
    int cost = 0;
    for (QChar c : text)
        cost += (c >= u'0' && c <= u'9') ? 2 : 1;
    return cost;
}

QByteArray ToModuleLabel(const QString& text)
{
    QByteArray spelled;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            spelled.append(kDigitMark);
            spelled.append(char(c.unicode() + kDigitShift));
        } else {
            // A character beyond Latin-1 becomes "?", which the module does not take, so the loop
            // below ends the label there. A blank ends it too: "ab 1" gives "AB".
            spelled.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');
        }
    }
    spelled.truncate(kModuleLabelLength);
    for (qsizetype i = 0; i < spelled.size(); ++i) {
        char c = spelled[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (!isModuleChar(c)) {
            spelled.truncate(i);
            break;
        }
        spelled[i] = c;
    }
    return spelled;
}

QString DecodeLabel(const QString& moduleLabel)
{
    QString shown;
    shown.reserve(moduleLabel.size());
    for (qsizetype i = 0; i < moduleLabel.size(); ++i) {
        // A mark at the very end has no letter after it to turn into a digit and is shown as it
        // is.
        if (moduleLabel[i] == QChar(kDigitMark) && i + 1 < moduleLabel.size()) {
            shown.append(QChar(char16_t(moduleLabel[i + 1].unicode() - kDigitShift)));
            ++i;
        } else {
            shown.append(moduleLabel[i]);
        }
    }
    return shown;
}
