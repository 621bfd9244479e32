#include "core/orderedwork.h"

#include <QThread>

#include <algorithm>

namespace pelimo {

OrderedWork::OrderedWork(int threads, std::function<void()> atThreadEnd)
    : m_window(std::size_t(std::max(1, threads)) * 2), m_atThreadEnd(std::move(atThreadEnd))
{
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { run(); });
}

OrderedWork::~OrderedWork()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

int OrderedWork::usefulThreads()
{
    // Qt counts the cores of the process's affinity mask, which taskset and cgroups narrow.
    return std::max(1, QThread::idealThreadCount());
}

void OrderedWork::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto next = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot &slot) { return !slot.started; });
        if (m_stopping)
            break;
        if (next == m_slots.end()) {
            m_workReady.wait(lock);
            continue;
        }
        next->started = true;
        Task task = std::move(next->task);
        // The slot's place in the deque is found again after the work: others may have gone.
        Slot *slot = &*next;
        lock.unlock();
        Delivery made;
        std::exception_ptr error;
        try {
            made = task();
        } catch (...) {
            error = std::current_exception();
        }
        task = nullptr;
        lock.lock();
        // Slots are removed only from the front and only once done, so this one is still there.
        slot->made = std::move(made);
        slot->error = error;
        slot->done = true;
        m_slotDone.notify_all();
    }
    lock.unlock();
    if (m_atThreadEnd)
        m_atThreadEnd();
}

void OrderedWork::deliverFront(std::unique_lock<std::mutex> &lock)
{
    m_slotDone.wait(lock, [&] { return m_slots.front().done; });
    Slot front = std::move(m_slots.front());
    m_slots.pop_front();
    lock.unlock();
    try {
        if (front.error)
            std::rethrow_exception(front.error);
        if (front.made)
            front.made();
    } catch (...) {
        // Nothing after a failure is handed on, nor started: the slots stay where they are,
        // since a thread at work holds its own.
        std::lock_guard again(m_mutex);
        for (Slot &slot : m_slots) {
            if (!slot.started) {
                slot.started = slot.done = true;
                slot.task = nullptr;
            }
        }
        throw;
    }
    lock.lock();
}

void OrderedWork::add(Task task)
{
    std::unique_lock lock(m_mutex);
    while (m_slots.size() >= m_window)
        deliverFront(lock);
    m_slots.push_back(Slot{std::move(task), {}, {}});
    m_workReady.notify_one();
}

void OrderedWork::finish()
{
    std::unique_lock lock(m_mutex);
    while (!m_slots.empty())
        deliverFront(lock);
}

} // namespace pelimo
