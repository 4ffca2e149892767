#include "core/disposer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
class TDisposer
{
public:
    static TDisposer &Instance()
    {
        // Ended after main returns: what is still queued is freed then.
        static TDisposer disposer;
        return disposer;
    }

    void Add(std::function<void()> Release)
    {
        {
            std::lock_guard lock(m_lock);
            m_queue.push_back(std::move(Release));
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Run(); });
        }
        m_changed.notify_all();
    }

    void Wait()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

    ~TDisposer()
    {
        {
            std::lock_guard lock(m_lock);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
            if (m_queue.empty())
                return;
            std::function<void()> release = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            lock.unlock();
            try {
                release();
            } catch (...) {
                // A destructor that raises frees what it can; nobody waits for its answer.
            }
            release = nullptr;
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
    bool m_busy = false;
    bool m_ending = false;
};
} // namespace

void DisposeOffMainThread(std::function<void()> Release)
{
    if (Release)
        TDisposer::Instance().Add(std::move(Release));
}

void WaitForDisposals()
{
    TDisposer::Instance().Wait();
}
