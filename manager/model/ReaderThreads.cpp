/*
 * Runs the readers' request loop. Request stores one request and clears keep-working; run() picks
 * it up under the same lock, sets keep-working and calls the reader's RunPass, which gives
 * CProgramData a callback to KeepWorking. A pass that was cut short is also reported through
 * PostReaderDone. StartReader clears a pending request, so requests belong after it.
 */
#include "manager/model/ReaderThreads.h"

#include "manager/model/CProgramData.h"
#include "manager/session/UiThreadWait.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;

// How often an idle reader looks at its flags.
constexpr auto kIdlePoll = 50ms;
// How often a waiting user-interface thread serves the calls handed to it.
constexpr auto kStopPoll = 5ms;
// Thread names are cut to 15 characters.
constexpr std::size_t kThreadNameRoom = 16;
// Readers run below the program's other threads.
constexpr int kBelowNormal = 1;

void nameThisThread(const char* name)
{
    // pthread_setname_np refuses a longer name instead of cutting it: "CGroupReaderThread" becomes
    // "CGroupReaderThr".
    const std::string cut = std::string(name).substr(0, kThreadNameRoom - 1);
    pthread_setname_np(pthread_self(), cut.c_str());
    // Linux keeps a nice value for each thread, and a higher one means lower priority.
    setpriority(PRIO_PROCESS, gettid(), getpriority(PRIO_PROCESS, gettid()) + kBelowNormal);
}

}  // namespace

CThreadT::~CThreadT()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::thread::id CThreadT::GetThreadId() const { return m_thread.get_id(); }

template <typename T, typename TParam> void CProgramThreadImpl<T, TParam>::StartReader()
{
    StopReader();
    {
        std::lock_guard lock(m_lock);
        m_keepWorking = false;
        m_go = false;
        m_quit = false;
        m_finished = false;
    }
    m_thread = std::thread([this] {
        nameThisThread(T::kName);
        run();
        m_finished = true;
    });
}

template <typename T, typename TParam> void CProgramThreadImpl<T, TParam>::StopReader()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_lock);
        m_keepWorking = false;
        m_go = false;
        m_quit = true;
    }
    m_wake.notify_all();
    // The reader may be waiting for a call it handed to this thread, so joining at once could
    // block both. m_finished is the last thing the thread sets, so the join that follows is short.
    if (isUiThread()) {
        while (!m_finished) {
            dispatchCallsFromOtherThreads();
            std::this_thread::sleep_for(kStopPoll);
        }
    }
    m_thread.join();
}

template <typename T, typename TParam> bool CProgramThreadImpl<T, TParam>::KeepWorking()
{
    std::lock_guard lock(m_lock);
    return m_keepWorking;
}

template <typename T, typename TParam> void CProgramThreadImpl<T, TParam>::Request(TParam request)
{
    {
        std::lock_guard lock(m_lock);
        // Ends a running pass at its next check. There is a single slot, so of several requests
        // made during one pass only the last is run.
        m_keepWorking = false;
        m_go = true;
        m_request = request;
    }
    m_wake.notify_all();
}

template <typename T, typename TParam> void CProgramThreadImpl<T, TParam>::run()
{
    for (;;) {
        TParam request{};
        {
            std::unique_lock lock(m_lock);
            while (!m_go && !m_quit)
                m_wake.wait_for(lock, kIdlePoll);
            if (m_quit)
                return;
            // Changed under the lock that guards the request, so one arriving from here on clears
            // keep-working again and is run next.
            m_go = false;
            m_keepWorking = true;
            request = m_request;
        }
        static_cast<T*>(this)->RunPass(request);
        if (m_notify)
            m_notify->PostReaderDone();
    }
}

// The template bodies are in this file, so the two instances other files link to have to be made
// here.
template class CProgramThreadImpl<CGroupReaderThread, Void>;
template class CProgramThreadImpl<CCommandReaderThread, int>;

void CGroupReaderThread::RunPass(Void)
{
    m_data->ReadAllGroups([this] { return KeepWorking(); });
}

void CCommandReaderThread::RunPass(int first)
{
    m_data->ReadGroupCommands(first, [this] { return KeepWorking(); });
}
