#pragma once
// The pushes of pass 4 from one top-level entry's subtree into another's:
// calculated ends to what waits, priorities to prerequisites (pass 2's
// dates have a record of their own, see EntryDuePass; the ends' pass,
// EntryEndPass, writes down only its hand-overs and takes those handed into
// a partial run itself). While a run of the passes
// holds a gate, each such push is written down in the order it happens, and
// a run over part of the forest lets through only those that reach the part
// it covers; the others are kept for comparing with the run before, and the
// pushes the rest of the forest made into the part are played again from
// that run's record.
#include "LibDate/date/ZQDate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZuvorEntry;
class ZuvorEntryPasses;

class EntryPushGate
{
public:
    enum Kind { End, Priority };

    struct Push
    {
        Kind kind;
        const ZuvorEntry* sender;
        ZuvorEntry* receiver;
        int senderRoot;
        int receiverRoot;
        ZQDate date;
        double value;
        int source;
        int depth;
        // Of an end: the place in the walk of the push it came with.
        std::uint64_t number;
        // Of a priority: how many of the pushes written down after it were
        // made while its receiver took it.
        std::size_t within = 0;
        // The same push as far as the receiver can tell.
        bool same_as(const Push& other) const;
    };

    // A gate in force on this thread until it is destroyed. With no list of
    // the roots in the run, every push goes through.
    EntryPushGate(const ZuvorEntryPasses& passes, const std::vector<char>* inRun);
    ~EntryPushGate();
    EntryPushGate(const EntryPushGate&) = delete;
    EntryPushGate& operator=(const EntryPushGate&) = delete;

    // Where the pushes from now on are written down (nowhere when null).
    // With the last run's record of the same walk, a partial run's push of
    // priority out of the run is followed by what it set going in the rest
    // then, played again in its place in the walk: into the run as pushes
    // made again, elsewhere as written down.
    void record_into(std::vector<Push>* pushes, const std::vector<Push>* was = nullptr, ZQDatabase* database = nullptr);

    // Whether the push may reach the receiver; a push between two subtrees
    // is written down first. A push of priority let through is followed by
    // taken() once its receiver took it.
    static bool lets(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value,
                     int source, int depth, std::uint64_t number = 0);
    static void taken();

    // The record given, a walk over a subtree outside the run: its pushes
    // made again in their order, with their consequences in the run and
    // onwards as the first time. Pushes are written down before the sender
    // looks at the receiver, so that a receiver that changed is asked again.
    void replay_walk();

private:
    bool take(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value, int source,
              int depth, std::uint64_t number);
    bool in_run(int root) const;
    void close(std::size_t at);
    // The pushes within the recorded one at the position, and the push itself.
    void replay_within(std::size_t at);
    void replay_one(std::size_t at);

    const ZuvorEntryPasses& m_passes;
    const std::vector<char>* m_inRun;
    std::vector<Push>* m_record = nullptr;
    // The last run's record, the positions there of its pushes out of the
    // run and how many of those the walk made again.
    const std::vector<Push>* m_was = nullptr;
    ZQDatabase* m_database = nullptr;
    std::vector<std::size_t> m_outs;
    std::size_t m_nextOut = 0;
    // The pushes of priority whose receivers take them, where they are
    // written down (or not at all).
    std::vector<std::size_t> m_open;
    EntryPushGate* m_outer;
};

} // namespace ZQTarvel
