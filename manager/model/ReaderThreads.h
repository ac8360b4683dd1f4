#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CProgramData;

// The window that hears of every finished pass of a reader. Called on the reader's thread: an
// implementation posts the news to the user-interface thread and never waits for it.
class CProgramNotify {
public:
    virtual ~CProgramNotify() = default;
    virtual void PostReaderDone() = 0;
    // What a reader is at: the group whose records it reads (kSoundTableGroup for the sound table), or -1
    // when its pass is over. Posted like the pass's end.
    enum class Reader {
        Groups,
        Commands
    };
    virtual void PostReading(Reader reader, int group)
    {
        (void)reader;
        (void)group;
    }
};

// A thread that runs until it is told to quit, and is joined when it goes.
class CThreadT {
public:
    CThreadT() = default;
    CThreadT(const CThreadT&) = delete;
    CThreadT& operator=(const CThreadT&) = delete;
    virtual ~CThreadT();
    virtual std::thread::id GetThreadId() const;

protected:
    std::thread m_thread;
};

struct Void {};

// The request loop both readers share: a pass starts when a request sets go, and a running pass ends at
// its next check of keep-working when a new request or the stop comes. T provides `RunPass(TParam)` and
// `kName`.
template <typename T, typename TParam> class CProgramThreadImpl : public CThreadT {
public:
    void SetNotify(CProgramNotify* notify) { m_notify = notify; }

    void StartReader();
    // Ends the thread and waits for it; on the user-interface thread the wait keeps serving the calls
    // the reader hands to that thread (a message box, the progress bar).
    void StopReader();
    bool KeepWorking();
    bool IsRunning() const { return m_thread.joinable(); }

protected:
    void Request(TParam request);
    ~CProgramThreadImpl() override { StopReader(); }

private:
    void run();

    std::recursive_mutex m_lock;
    std::condition_variable_any m_wake;
    CProgramNotify* m_notify = nullptr;
    bool m_keepWorking = false;
    bool m_go = false;
    bool m_quit = false;
    TParam m_request{};
    std::atomic<bool> m_finished{false};
};

// Reads the active-group mask, the sound table and the command count of every group.
class CGroupReaderThread : public CProgramThreadImpl<CGroupReaderThread, Void> {
public:
    static constexpr char kName[] = "CGroupReaderThread";
    explicit CGroupReaderThread(CProgramData* data) : m_data(data) {}
    void RequestGroupRead() { Request(Void{}); }
    void RunPass(Void);

private:
    CProgramData* m_data;
};

// Reads the commands of every group not yet complete, starting with the requested one.
class CCommandReaderThread : public CProgramThreadImpl<CCommandReaderThread, int> {
public:
    static constexpr char kName[] = "CCommandReaderThread";
    explicit CCommandReaderThread(CProgramData* data) : m_data(data) {}
    void RequestCommandRead(int group) { Request(group); }
    void RunPass(int first);

private:
    CProgramData* m_data;
};
