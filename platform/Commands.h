#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {

// One command of a program: what its menus, toolbar and pop-up menu show and when it can be used.
// `Rule` is the program's own enabling rule (an enum, or a struct when the program also guards the
// dispatch); the program's refresh evaluates it, the window never does.
template <typename Rule> struct CommandRow {
    QString name;      // the tool's name: the action's object name and the dispatcher's key
    QString menuText;  // with its "&" mark; empty for a tool whose caption is set at run time
    QString tip;       // the status-bar tip
    Rule rule{};
    QString shortcut;    // a QKeySequence::StandardKey's name or portable key text; empty for none
    QString buttonText;  // the toolbar button's text where it differs from the menu text
    QString buttonTip;   // the toolbar button's tip where it differs from the status-bar tip
    QString icon;        // our own picture's name among the program's resources; empty for none
    QString themeIcon;   // the desktop theme's picture shown instead, where the theme has one that fits
};

// A band of tools: a menu, the toolbar or a pop-up menu, in order. `kSeparator` stands for a separator;
// a name that is not a command of the table is a place the window fills itself (a sub-menu, a box).
struct CommandBand {
    QString name;
    QString title;
    QStringList tools;
};

inline const QString kSeparator = QStringLiteral("|");

// "New Open | Save" as a band's tools.
inline QStringList bandTools(const char* tools) { return QString::fromLatin1(tools).split(u' ', Qt::SkipEmptyParts); }

// A program's commands in the order of its menus, with its bands; built once, read by the window (menus
// and toolbar), the dispatcher (which names exist) and the refresh (the rules).
template <typename Rule> class CommandTable {
public:
    using Row = CommandRow<Rule>;

    CommandTable(std::vector<Row> rows, std::vector<CommandBand> menus, std::vector<CommandBand> bars)
        : m_rows(std::move(rows)), m_menus(std::move(menus)), m_bars(std::move(bars))
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_index.insert(m_rows[i].name, i);
    }

    const std::vector<Row>& rows() const { return m_rows; }
    // The command of exactly this name (letter case included), or null.
    const Row* find(const QString& name) const
    {
        const auto found = m_index.constFind(name);
        return found == m_index.constEnd() ? nullptr : &m_rows[*found];
    }
    bool contains(const QString& name) const { return m_index.contains(name); }
    // The menu bar's menus, in order.
    const std::vector<CommandBand>& menus() const { return m_menus; }
    // The toolbar and pop-up menus.
    const std::vector<CommandBand>& bars() const { return m_bars; }
    // The band of this name among the bars; an empty band when there is none.
    CommandBand bar(const QString& name) const
    {
        for (const CommandBand& band : m_bars) {
            if (band.name == name)
                return band;
        }
        return {};
    }

private:
    std::vector<Row> m_rows;
    std::vector<CommandBand> m_menus;
    std::vector<CommandBand> m_bars;
    QHash<QString, std::size_t> m_index;
};

// Where the code that owns a command wires its handler, by the command's name, so a new command never
// edits a window.
class CommandRegistry {
public:
    using Handler = std::function<void()>;

    virtual ~CommandRegistry() = default;

    // Wires a command to its handler; false when the name is not one of the program's commands.
    virtual bool add(const QString& name, Handler handler) = 0;
};

// Decides whether a command may run now and brackets its run (a program's busy flag, a guard of its own).
class DispatchGate {
public:
    virtual ~DispatchGate() = default;
    // False drops the command. When true, leave() follows the handler's run, however it ends.
    virtual bool enter(const QString& name) = 0;
    virtual void leave() = 0;
};

// Runs a command's handler by the command's name.
class CommandDispatcher : public CommandRegistry {
public:
    // `isCommand` tells the program's command names; `gate` may be null (every command runs).
    explicit CommandDispatcher(std::function<bool(const QString&)> isCommand, DispatchGate* gate = nullptr)
        : m_isCommand(std::move(isCommand)), m_gate(gate)
    {
    }

    bool add(const QString& name, Handler handler) override
    {
        if (!handler || !m_isCommand(name))
            return false;
        m_handlers.insert(name, std::move(handler));
        return true;
    }
    bool hasHandler(const QString& name) const { return m_handlers.contains(name); }

    // False when the gate dropped the command or it has no handler.
    bool dispatch(const QString& name)
    {
        if (m_gate && !m_gate->enter(name))
            return false;
        struct Leave {
            DispatchGate* gate;
            ~Leave()
            {
                if (gate)
                    gate->leave();
            }
        } leave{m_gate};
        const auto handler = m_handlers.constFind(name);
        if (handler == m_handlers.constEnd())
            return false;
        // A copy, so that a handler may rewire commands while it runs.
        Handler run = *handler;
        run();
        return true;
    }

private:
    std::function<bool(const QString&)> m_isCommand;
    DispatchGate* m_gate;
    QHash<QString, Handler> m_handlers;
};

}  // namespace platform
