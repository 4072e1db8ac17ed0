#include "core/termination_cleanup.hpp"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

#include "core/failure.hpp"

namespace {

// The one piece of process-wide state in the program, and why: a signal
// handler can reach nothing but globals, and may call only
// async-signal-safe functions. So the files to remove live in fixed slots
// (no allocation, no lock in the handler), each published by an atomic
// state once its path is complete; the handler reads the states and calls
// unlink(), which is safe there. The slots come in blocks: the first is
// static, and a run that keeps more files at once (a report per population)
// links further blocks behind it, allocated outside the handler and never
// given back, so that the handler only follows atomic pointers.
constexpr int slots_per_block = 8;
constexpr int slot_free = 0;
constexpr int slot_filling = 1;
constexpr int slot_ready = 2;

}  // namespace

struct TerminationSlot {
    std::atomic<int> state{slot_free};
    char path[PATH_MAX];
};

namespace {

struct SlotBlock {
    TerminationSlot slots[slots_per_block];
    std::atomic<SlotBlock*> next{nullptr};
};
SlotBlock first_block;
std::atomic<void (*)()> hook{nullptr};
std::atomic<bool> caught{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free &&
                  std::atomic<SlotBlock*>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

constexpr int termination_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

void clean_up_and_end(int signal_number)
{
    if (void (*restore)() = hook.load())
        restore();
    for (SlotBlock* block = &first_block; block != nullptr; block = block->next.load())
        for (TerminationSlot& slot : block->slots)
            if (slot.state.load() == slot_ready)
                ::unlink(slot.path);
    // Ended by the same signal, now with its default action.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    sigset_t only_this;
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    ::raise(signal_number);
    ::sigprocmask(SIG_UNBLOCK, &only_this, nullptr);
    ::_exit(128 + signal_number);  // not reached: the default action of these signals ends the process
}

}  // namespace

void catch_termination_signals()
{
    if (caught.exchange(true))
        return;
    struct sigaction action {};
    action.sa_handler = clean_up_and_end;
    sigemptyset(&action.sa_mask);
    // While one of them is handled the others wait, so the cleanup runs once.
    for (int signal_number : termination_signals)
        sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : termination_signals) {
        struct sigaction before {};
        if (::sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal_number, &action, nullptr);
    }
}

RemovedOnTermination::RemovedOnTermination(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        throw Failure(exit_status::input_problem, "fourfold: a path of " + std::to_string(path.size()) +
                                                      " bytes is longer than the system allows");
    for (SlotBlock* block = &first_block;;) {
        for (TerminationSlot& slot : block->slots) {
            int expected = slot_free;
            if (slot.state.compare_exchange_strong(expected, slot_filling)) {
                std::memcpy(slot.path, path.c_str(), path.size() + 1);
                slot.state.store(slot_ready);
                slot_ = &slot;
                return;
            }
        }
        SlotBlock* next = block->next.load();
        if (next == nullptr) {
            // Every slot taken: a block more, unless another thread has just
            // linked one.
            auto* added = new SlotBlock;
            if (block->next.compare_exchange_strong(next, added))
                next = added;
            else
                delete added;
        }
        block = next;
    }
}

RemovedOnTermination::~RemovedOnTermination()
{
    if (slot_ != nullptr)
        slot_->state.store(slot_free);
}

void set_termination_hook(void (*restore)()) { hook.store(restore); }
