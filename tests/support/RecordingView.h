#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

// A main window without widgets: it keeps what it was told to show, answers the selection and the focus
// from fields the test sets, and writes down every call in order.
class RecordingView : public BuilderView {
public:
    // Every call that changes what the window shows, in order: the method's name, and for the tool calls
    // the tool's name after a blank ("setToolCaption Tips").
    QStringList events;
    // Called after each recorded event, so a test can look at the state at that moment.
    std::function<void(const QString& event)> onEvent;
    // What closeWindow() does in place of the window's close box (usually: ask the application).
    std::function<void()> onClose;

    QString projectDescription;
    QString projectShown;
    QString soundText;
    QString soundShown;
    int soundTextWrites = 0;
    bool focused = false;
    QString windowCaption = kProgramTitle;  // as the window starts
    int captionWrites = 0;
    bool projectFrame = true;
    bool soundFrame = true;
    QString frameCaption = QStringLiteral("Sound Description");
    std::map<QString, QString> toolCaptions;
    std::map<QString, bool> toolVisible;
    std::map<QString, bool> toolEnabled;
    std::map<QString, bool> toolChecked;
    int rebuilds = 0;
    QList<int> refreshedRows;
    QList<int> rowsRefreshedIfShown;
    std::optional<SizeView> sizeColumn;
    int rows = 0;  // one per sound, as the list shows them
    QSet<int> selected;
    QList<int> scrolledTo;
    std::map<int, int> marks;
    int busyDepth = 0;
    bool shown = false;
    int broughtToFront = 0;
    int closeRequests = 0;

    void showProjectDescription(const QString& text) override
    {
        projectDescription = text;
        projectShown = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        record(QStringLiteral("showProjectDescription"));
    }
    void showSoundText(const QString& text) override
    {
        soundText = text;
        soundShown = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        ++soundTextWrites;
        record(QStringLiteral("showSoundText"));
    }
    bool textBoxFocused() const override { return focused; }
    QString caption() const override { return windowCaption; }
    void setCaption(const QString& caption) override
    {
        windowCaption = caption;
        ++captionWrites;
        record(QStringLiteral("setCaption"));
    }
    void setProjectFrameEnabled(bool enabled) override { projectFrame = enabled; }
    bool soundFrameEnabled() const override { return soundFrame; }
    void setSoundFrameEnabled(bool enabled) override { soundFrame = enabled; }
    QString soundFrameCaption() const override { return frameCaption; }
    void setSoundFrameCaption(const QString& caption) override { frameCaption = caption; }
    void setToolCaption(const QString& name, const QString& caption) override
    {
        toolCaptions[name] = caption;
        record(QStringLiteral("setToolCaption ") + name);
    }
    void setToolVisible(const QString& name, bool visible) override
    {
        toolVisible[name] = visible;
        record(QStringLiteral("setToolVisible ") + name);
    }
    // Not recorded as an event: the tick sets every command's state.
    void setToolEnabled(const QString& name, bool enabled) override { toolEnabled[name] = enabled; }
    void setToolChecked(const QString& name, bool checked) override
    {
        toolChecked[name] = checked;
        record(QStringLiteral("setToolChecked ") + name);
    }
    void rebuildSoundList() override
    {
        ++rebuilds;
        record(QStringLiteral("rebuildSoundList"));
    }
    void refreshSoundRow(int index) override { refreshedRows << index; }
    void refreshSoundRowIfShown(int index) override { rowsRefreshedIfShown << index; }
    void showSizeColumn(SizeView view) override
    {
        sizeColumn = view;
        record(QStringLiteral("showSizeColumn"));
    }
    int listRowCount() const override { return rows; }
    bool isRowSelected(int row) const override { return selected.contains(row); }
    int countSelected() const override
    {
        int count = 0;
        for (int row : selected)
            count += row >= 1 && row <= rows ? 1 : 0;
        return count;
    }
    int firstSelected() const override
    {
        int first = 0;
        for (int row : selected) {
            if (row >= 1 && row <= rows && (first == 0 || row < first))
                first = row;
        }
        return first;
    }
    void setRowSelected(int row, bool select) override
    {
        if (select)
            selected.insert(row);
        else
            selected.remove(row);
    }
    void scrollToRow(int row) override { scrolledTo << row; }
    int rowMark(int row) const override
    {
        const auto found = marks.find(row);
        return found == marks.end() ? 0 : found->second;
    }
    void setRowMark(int row, int mark) override { marks[row] = mark; }
    void setBusyPointer(bool busy) override { busyDepth += busy ? 1 : -1; }
    void showCentered() override
    {
        shown = true;
        record(QStringLiteral("showCentered"));
    }
    void bringToFront() override
    {
        ++broughtToFront;
        record(QStringLiteral("bringToFront"));
    }
    void closeWindow() override
    {
        ++closeRequests;
        record(QStringLiteral("closeWindow"));
        if (onClose)
            onClose();
    }

private:
    void record(const QString& event)
    {
        events << event;
        if (onEvent)
            onEvent(event);
    }
};
