#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

// Labels as the user types them and as the module keeps them. The module stores capital letters and "_";
// a digit is stored as "^" followed by the letter whose code is the digit's plus 17 ("0" is "^A"), so it
// costs two of the module's 20 characters.

inline constexpr int kMaxLabelCost = 20;

// A typed character as the label takes it: blank and hyphen become "_", small letters capitals; none
// for a character a label cannot hold.
std::optional<QChar> FilterLabelChar(QChar c);
// Room the text takes in the module: 1 per letter or "_", 2 per digit.
int LabelCost(const QString& text);
// The text in module form (digits spelled out), cut as the module cuts it: capitals, at most 20
// characters, up to the first character it does not take.
QByteArray ToModuleLabel(const QString& text);
// The module form as shown: each "^" pair back to its digit.
QString DecodeLabel(const QString& moduleLabel);
