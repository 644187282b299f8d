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
    void record_into(std::vector<Push>* pushes) { m_record = pushes; }

    // Whether the push may reach the receiver; a push between two subtrees
    // is written down first.
    static bool lets(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value,
                     int source, int depth, std::uint64_t number = 0);

    // The push made again into its receiver, which is in the run: its
    // consequences there, and onwards, as the first time. Pushes are written
    // down before the sender looks at the receiver, so that a receiver that
    // changed is asked again.
    void replay(const Push& push, ZQDatabase& database);

private:
    bool take(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value, int source,
              int depth, std::uint64_t number);

    const ZuvorEntryPasses& m_passes;
    const std::vector<char>* m_inRun;
    std::vector<Push>* m_record = nullptr;
    EntryPushGate* m_outer;
};

} // namespace ZQTarvel
