#pragma once

#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

class CVoiceData;
class CVoiceGroup;

// The command list: the commands of the shown group, the built-in words of a word set or the sentences of
// the sound table. Rows are redrawn from the changed flags of the entries; an entry a reader holds is
// shown dimmed as not yet read. The row the selected command is similar to is painted light yellow, and
// a row flashes green or red to show a result.
class CVoiceCommandView : public QTreeWidget {
    Q_OBJECT
public:
    enum Column {
        ImageColumn,
        IndexColumn,
        LabelColumn,
        TrainedColumn,
        ConflictColumn
    };
    static const QColor kSimilarColour;
    static const QColor kSuccessColour;
    static const QColor kFailureColour;
    static constexpr int kFlashTicks = 10;
    static constexpr int kFlashIntervalMs = 200;

    CVoiceCommandView(QWidget* parent, CVoiceData* data);

    void ShowGroup(int g);
    // The width of the columns while a group of the user's commands is shown (Trained and Conflict too).
    int UserGroupColumnsWidth() const;
    void RefreshCommandList(int g, bool force);
    int shownGroup() const { return m_shownGroup; }
    // The selected row, or -1; with group 0 shown its last row (the built-in trigger word) counts as -1.
    int GetSelectedCommandRow() const;
    void FlashItem(int row, bool success);
    // Opens the label editor on a row.
    void EditLabel(int row);

    // The main window's answers to the start and end of a label edit.
    std::function<bool(int row)> onBeginLabelEdit;
    std::function<void(int row, const QString& text)> onEndLabelEdit;
    // The characters of a typed or pasted change that a label cannot hold, which the editor refused.
    std::function<void(const QStringList& refused)> onLabelCharactersRefused;

    // For the flash: the row, and the ticks left.
    int flashRow() const { return m_flashRow; }
    void flashTick();

    // The least height shows the header, one row (the one being edited) and a scroll bar; the list asks for
    // no more, so what the window shows under it (the label refusal) is whole first.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    // The row being edited stays in sight however the list is resized.
    void resizeEvent(QResizeEvent* event) override;

private:
    class LabelDelegate;

    void renderCommandRow(CVoiceGroup& group, int g, int row, bool force, bool builtin);
    void renderSentenceRow(int row, bool force);
    void showUnread(QTreeWidgetItem* item, int g);
    void setCut(QTreeWidgetItem* item, bool cut);
    // Paints the backgrounds: the flash over the similar command's yellow.
    void paintBackgrounds();
    // The row a Conflict text names (a negative number counts from the end of group 0's list); -1 none.
    int rowNamedBy(const QString& conflict) const;
    QTreeWidgetItem* addRow(int image);

    CVoiceData* m_data;
    int m_shownGroup = -1;
    bool m_reselect = false;
    int m_flashRow = -1;
    bool m_flashSuccess = false;
    int m_flashTicks = 0;
    QTimer m_flashTimer;
};
