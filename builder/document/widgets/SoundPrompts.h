#pragma once

#include "builder/document/SoundDialogs.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// `frmAskLabel`: asks for the label of a new sound.
class LabelPromptDialog : public QDialog {
    Q_OBJECT

public:
    explicit LabelPromptDialog(QWidget* parent = nullptr);

    void load(const LabelPromptInput& input);
    LabelPromptResult result() const;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void answerWith(LabelAnswer answer);

    QLabel* m_help = nullptr;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_okForAll = nullptr;
    QPushButton* m_cancel = nullptr;
    LabelAnswer m_answer = LabelAnswer::Cancel;
};

// `dlgRemove`: asks whether one sound is to be removed.
class RemovePromptDialog : public QDialog {
    Q_OBJECT

public:
    explicit RemovePromptDialog(QWidget* parent = nullptr);

    void load(const RemovePromptInput& input);
    RemoveAnswer answer() const { return m_answer; }

    // Escape and the close box: the cancel button, which is No when only Yes and No are shown.
    void reject() override;

private:
    void answerWith(RemoveAnswer answer);

    QLabel* m_question = nullptr;
    QPushButton* m_yesForAll = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_several = false;
    RemoveAnswer m_answer = RemoveAnswer::Cancel;
};

// `frmProperties`: the source file facts of the selected sounds, one after the other.
class PropertiesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PropertiesDialog(const NextSourceProperties& next, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the next sound, or closes the form when there is none.
    void showNext();

    NextSourceProperties m_next;
    QLabel* m_path = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_rate = nullptr;
    QLabel* m_time = nullptr;
};

// The prompts as Qt shows them, modal over their owner (the main window).
class QtSoundDialogs : public SoundDialogs {
public:
    explicit QtSoundDialogs(QWidget* owner = nullptr) : m_owner(owner) {}

    LabelPromptResult askLabel(const LabelPromptInput& input) override;
    RemoveAnswer askRemove(const RemovePromptInput& input) override;
    void showProperties(const NextSourceProperties& next) override;

private:
    QPointer<QWidget> m_owner;
};
