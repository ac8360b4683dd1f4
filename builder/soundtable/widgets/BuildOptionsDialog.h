#pragma once

#include "builder/soundtable/BuildDialogs.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class UserInterface;
}

// The Build Options dialog: linkable module or binary outputs, the module's space, addresses and
// reservations, and the binary build's choices. The controls carry their names (optLinkable, txtAddress1,
// cbxOther, ...) as object names. OK checks the addresses of a module in CONST and warns about the first
// one that is not valid; Help shows the help window.
class BuildOptionsDialog : public QDialog {
    Q_OBJECT
public:
    BuildOptionsDialog(const BuildOptionsInput& input, platform::UserInterface& ui, QWidget* owner = nullptr);

    // The values as the dialog shows them.
    BuildOptionsValues values() const;

    // The help window's text.
    static QString helpText();

private:
    void build(const BuildOptionsInput& input);
    void fill(const BuildOptionsValues& values);
    void updateEnabling();
    void confirm();
    void showHelp();

    platform::UserInterface& m_ui;
    QRadioButton* m_linkable = nullptr;
    QRadioButton* m_binary = nullptr;
    QRadioButton* m_const = nullptr;
    QRadioButton* m_other = nullptr;
    QRadioButton* m_bottomUp = nullptr;
    QRadioButton* m_topDown = nullptr;
    QRadioButton* m_absolute = nullptr;
    QRadioButton* m_relocatable = nullptr;
    QLineEdit* m_address1 = nullptr;
    QLineEdit* m_address2 = nullptr;
    QComboBox* m_otherSpace = nullptr;
    QCheckBox* m_reserve = nullptr;
    QLineEdit* m_reservePages = nullptr;
    QCheckBox* m_templates = nullptr;
    QLineEdit* m_templatePages = nullptr;
    QCheckBox* m_messaging = nullptr;
    QLineEdit* m_align = nullptr;
    QCheckBox* m_pointerTable = nullptr;
    QCheckBox* m_deleteOld = nullptr;
    QCheckBox* m_prefix = nullptr;
    QCheckBox* m_sync = nullptr;
    QLabel* m_binaryText = nullptr;
    QList<QLabel*> m_absoluteLabels;
};
