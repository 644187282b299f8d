/*
 * Decides whether a push between two entries may reach its receiver, and keeps a nested log of the
 * pushes that cross from one top-level subtree to another. Callers go through lets(), which asks
 * the innermost gate of the thread; take() logs the push and answers. A priority push let through
 * stays open until taken() closes it, so the two calls must pair up. Given the log of an earlier
 * run, replay_walk() and take() play parts of it again through replay_one() and replay_within(),
 * writing a new log as they go.
 */
#include "AppVEDariruZozod/zuvor/EntryPushGate.h"

#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"

namespace ZQTarvel {

namespace {

// Each thread runs its own passes (the worker plans a copy of its own).
thread_local EntryPushGate* t_gate = nullptr;

} // namespace

bool EntryPushGate::Push::same_as(const Push& other) const
{
    return kind == other.kind && sender == other.sender && receiver == other.receiver && date == other.date &&
           value == other.value && source == other.source && depth == other.depth &&
           (kind != End || number == other.number);
}

EntryPushGate::EntryPushGate(const ZuvorEntryPasses& passes, const std::vector<char>* inRun)
    : m_passes(passes), m_inRun(inRun), m_outer(t_gate)
{
    t_gate = this;
}

// Gates nest like a stack: one must be destroyed before the gate that was in force when it was
// made, or the thread is left with the wrong one.
EntryPushGate::~EntryPushGate()
{
    t_gate = m_outer;
}

bool EntryPushGate::lets(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value,
                         int source, int depth, std::uint64_t number)
{
    return !t_gate || t_gate->take(kind, sender, receiver, date, value, source, depth, number);
}

void EntryPushGate::taken()
{
    if (t_gate && !t_gate->m_open.empty()) {
        const std::size_t at = t_gate->m_open.back();
        t_gate->m_open.pop_back();
        t_gate->close(at);
    }
}

void EntryPushGate::record_into(std::vector<Push>* pushes, const std::vector<Push>* was, ZQDatabase* database)
{
    m_record = pushes;
    // Replaying needs a database to push with and a list of roots to tell inside from outside;
    // lacking either, the earlier record is ignored.
    m_was = was && database && m_inRun ? was : nullptr;
    m_database = database;
    m_outs.clear();
    m_nextOut = 0;
    m_open.clear();
    if (m_was)
        for (std::size_t i = 0; i < m_was->size(); ++i) {
            const Push& push = (*m_was)[i];
            if (push.kind == Priority && in_run(push.senderRoot) && !in_run(push.receiverRoot))
                m_outs.push_back(i);
        }
}

bool EntryPushGate::in_run(int root) const
{
    return !m_inRun || (root >= 0 && static_cast<std::size_t>(root) < m_inRun->size() &&
                        (*m_inRun)[static_cast<std::size_t>(root)]);
}

void EntryPushGate::close(std::size_t at)
{
    // With a push at position 2 and five pushes logged when it closes, within is 5 - 2 - 1 = 2.
    // The position that stands for "not logged" is the largest size_t and fails the range test.
    if (m_record && at < m_record->size())
        (*m_record)[at].within = m_record->size() - at - 1;
}

bool EntryPushGate::take(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value,
                         int source, int depth, std::uint64_t number)
{
    const int from = m_passes.root_position(sender);
    const int to = m_passes.root_position(receiver);
    const std::size_t none = static_cast<std::size_t>(-1);
    if (from == to) {
        // A push inside one subtree is not logged, yet taken() will still follow it. The
        // placeholder gives that call something to pop, so that it does not close an outer push.
        if (kind == Priority)
            m_open.push_back(none);
        return true;
    }
    std::size_t at = none;
    if (m_record) {
        at = m_record->size();
        m_record->push_back(Push{kind, &sender, &receiver, from, to, date, value, source, depth, number});
    }
    const bool through = in_run(to);
    if (kind != Priority)
        return through;
    if (through) {
        m_open.push_back(at);
        return true;
    }
    // Out of the run: in a run at once the receiver would take it here,
    // before the sender goes on.
    if (m_was && in_run(from) && m_nextOut < m_outs.size()) {
        replay_within(m_outs[m_nextOut++]);
        close(at);
    }
    return false;
}

void EntryPushGate::replay_within(std::size_t at)
{
    const std::size_t end = at + 1 + (*m_was)[at].within;
    // Each step jumps over what is nested in a push, since replay_one() deals with that itself. At
    // position 4 with within 3 the end is 8; if push 5 holds one more, the next one looked at is
    // 7.
    for (std::size_t i = at + 1; i < end && i < m_was->size(); i += 1 + (*m_was)[i].within)
        replay_one(i);
}

void EntryPushGate::replay_one(std::size_t at)
{
    const Push& push = (*m_was)[at];
    std::size_t mine = static_cast<std::size_t>(-1);
    if (m_record) {
        mine = m_record->size();
        m_record->push_back(push);
        // The nesting is counted afresh by close(), as the replay may set off a different number
        // of pushes.
        m_record->back().within = 0;
    }
    if (push.kind != Priority) {
        close(mine);
        return;
    }
    if (!in_run(push.receiverRoot)) {
        // As it went on outside the run then; what it set going in the run
        // comes again.
        replay_within(at);
    } else if (!push.receiver->is_complete()) {
        // What the sender asks of the receiver before a push, as the walk does.
        push.receiver->get_priority().push_priority_at(push.value, *m_database, push.source, false, push.depth);
    }
    close(mine);
}

void EntryPushGate::replay_walk()
{
    if (!m_was)
        return;
    for (std::size_t i = 0; i < m_was->size(); i += 1 + (*m_was)[i].within)
        replay_one(i);
}

} // namespace ZQTarvel
