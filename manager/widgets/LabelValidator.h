#pragma once

#include <QValidator>

// The label editor's rules, for typed and pasted text alike: blanks and hyphens become "_", small letters
// capitals, other characters are refused, and the label must fit the module's 20 characters (a digit
// takes two). A refused change beeps.
class LabelValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
