#pragma once

#include <QValidator>

#include <QStringList>

#include <functional>

// The label editor's rules, for typed and pasted text alike: blanks and hyphens become "_", small letters
// capitals, other characters are refused, and the label must fit the module's 20 characters (a digit
// takes two). A change over the length beeps; a change with characters a label cannot hold is refused
// and the listener told which, so the user learns why they did not appear.
class LabelValidator : public QValidator {
    Q_OBJECT
public:
    explicit LabelValidator(QObject* parent, std::function<void(const QStringList& refused)> refusedListener = {})
        : QValidator(parent), m_refusedListener(std::move(refusedListener))
    {
    }
    State validate(QString& input, int& pos) const override;

private:
    std::function<void(const QStringList& refused)> m_refusedListener;
};
