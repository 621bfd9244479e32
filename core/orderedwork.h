// Work done side by side and handed on in order: each task runs on one of a few threads, and
// what it made is delivered on the caller's thread in the order the tasks came, with only a
// few tasks under way at once, so that memory stays flat however many come.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pelimo {

class OrderedWork {
public:
    // What a task made, handed on where the caller is.
    using Delivery = std::function<void()>;
    using Task = std::function<Delivery()>;

    // `threads` threads (at least one), each calling `atThreadEnd` as it ends.
    OrderedWork(int threads, std::function<void()> atThreadEnd = {});
    // Waits for the tasks running; what was not delivered is dropped undelivered.
    ~OrderedWork();
    OrderedWork(const OrderedWork &) = delete;
    OrderedWork &operator=(const OrderedWork &) = delete;

    // Queues a task, first delivering, in order, what is done while too many are under way.
    // Throws what a task or a delivery threw, in the task's turn; nothing after it is delivered.
    void add(Task task);
    // Delivers everything, in order. Throws as add does.
    void finish();

    // The threads a batch uses: the cores this process may run on.
    static int usefulThreads();

private:
    struct Slot {
        Task task;
        Delivery made;
        std::exception_ptr error;
        bool started = false;
        bool done = false;
    };
    void run();
    void deliverFront(std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_slotDone;
    std::deque<Slot> m_slots;  // in the order of add, the delivered ones gone
    std::size_t m_window;
    bool m_stopping = false;
    std::function<void()> m_atThreadEnd;
    std::vector<std::thread> m_threads;
};

} // namespace pelimo
