/*
 * Checks the whole text of an edit: characters are converted or collected as refused, then the
 * converted text's cost is tested, and the input is replaced if both pass.
 */
#include "LabelValidator.h"

#include "manager/model/LabelRules.h"

#include <QApplication>

QValidator::State LabelValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    QString taken;
    taken.reserve(input.size());
    QStringList refused;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (const std::optional<QChar> converted = FilterLabelChar(input[i])) {
            taken.append(*converted);
            continue;
        }
        // A character outside the basic plane is one character to the user, not two halves.
        const qsizetype length = input[i].isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
        const QString character = input.mid(i, length);
        if (!refused.contains(character))
            refused.append(character);
        // For a pair this adds 1 and the loop's own step the other, so the low half is not refused
        // again.
        i += length - 1;
    }
    if (!refused.isEmpty()) {
        if (m_refusedListener)
            m_refusedListener(refused);
        return Invalid;
    }
    if (LabelCost(taken) > kMaxLabelCost) {
        QApplication::beep();
        return Invalid;
    }
    // Each accepted character gave exactly one, so the length is unchanged and pos still fits.
    input = taken;
    return Acceptable;
}
