#include "LabelValidator.h"

#include "manager/model/LabelRules.h"

#include <QApplication>

QValidator::State LabelValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    QString taken;
    taken.reserve(input.size());
    for (QChar c : input) {
        const std::optional<QChar> converted = FilterLabelChar(c);
        if (!converted)
            return Invalid;
        taken.append(*converted);
    }
    if (LabelCost(taken) > kMaxLabelCost) {
        QApplication::beep();
        return Invalid;
    }
    input = taken;
    return Acceptable;
}
