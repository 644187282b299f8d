#pragma once
// Decides when the zuvor is recalculated and where: at once in the calling
// thread, or on the zuvor's own database thread over a copy rebuilt from the
// zuvor's complete text, whose plans are handed back afterwards. It also
// decides when free time is recomputed, and tells the views when new plans
// are in place.
//
// Two threads use the manager of the zuvor the user works with: the main
// thread (every operation but run_worker) and the database thread
// (run_worker). They share only the pending text, the parked result and the
// busy mark, each under its own mutex, and the checkers, which lock
// themselves; no two of these locks are ever held at once. The pending text
// comes in blocks the zuvor keeps too: they never change once written, and
// the worker joins them into the text it reads. The manager of a copy
// belongs to the worker alone.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/db/ZQDBCompleteText.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "LibDatabase/db/ZQUpdateChecker.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibComms/thread/ZQMutex.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQThread;
class Zuvor;

// What a recalculation is asked for: availability, the calendar, the display;
// in the foreground, at once.
enum class RecalcWant { Availability = 1, Calendar = 2, Display = 4, Foreground = 8, Immediate = 16 };
ZQ_FLAGS(RecalcWant)

class RecalculateMgr : public QObject
{
    Q_OBJECT

public:
    RecalculateMgr();
    RecalculateMgr(const RecalculateMgr&) = delete;
    RecalculateMgr& operator=(const RecalculateMgr&) = delete;
    ~RecalculateMgr() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Attaches the checkers to the zuvor with the time-outs of its settings;
    // called again when the user's preferences change.
    [[nodiscard]] int initialise(Zuvor& zuvor);
    // Forces the checkers and sets the flags that are true; never clears anything.
    void mark(ZQFlags<RecalcWant> wanted);
    // The plans must be recomputed even though the structure did not move.
    void force_time_slots();
    // A change to what planning reads: the next update starts a
    // recalculation. It opens both checkers, so no check of one of them
    // can use the request up.
    void request(ZQFlags<RecalcWant> wanted);
    // Whether the next update would start a recalculation; nothing is recorded.
    bool is_due(const Zuvor& zuvor);
    // Nothing asked for, waiting, running, parked, being taken or in the
    // middle of the entry passes: the plans in place are those of the data as it is.
    bool is_settled(const Zuvor& zuvor);
    // Ending the initialisation forces the plans to be recomputed.
    void set_initialising(bool on);
    // 2 while the worker recalculates, else 1 when the calendar gate is open, else 0.
    int recalc_state();
    // The stop request of the worker thread that recalculates this copy.
    bool stop_requested() const;
    // The views' test for new plans: true once after each forcing.
    bool take_display();
    // True once after each request that asked for the calendar to be redrawn.
    bool take_calendar();

    // The steps of the zuvor's update, in this order. adopt_result takes a
    // parked result's plans a slice of top-level entries at a time, one
    // slice an update.
    [[nodiscard]] int refresh_availability(Zuvor& zuvor, const ZQDateSlot& window);
    [[nodiscard]] int adopt_result(Zuvor& zuvor);
    [[nodiscard]] int recalculate(Zuvor& zuvor);
    // Last: the entries' half of the free time refresh_availability began,
    // and the free time the steps before asked for, unless the update step
    // has spent its share (then the next update's refresh_availability).
    [[nodiscard]] int finish_update(Zuvor& zuvor, const ZQDateSlot& window);
    // Each whole computation of free time tells the manager, of every
    // resource or of one.
    void note_free_time_of_all() { ++m_freeTimeOfAll; }
    void note_free_time_of_one() { ++m_freeTimeOfOne; }
    // The worker's loop, on the zuvor's database thread.
    [[nodiscard]] int run_worker(Zuvor& zuvor, ZQThread& thread);

    void reset();

    // The entry passes of the updates and what they last covered.
    ZuvorEntryPasses& entry_passes() { return m_entryPasses; }

    // The manager of a copy that the worker thread recalculates: its passes
    // stop when that thread is asked to stop.
    void set_worker_copy(ZQThread* thread);
    void set_recalc_copy(bool on) { m_recalcCopy = on; }
    bool is_recalc_copy() const { return m_recalcCopy; }

    // An update takes the plans of about this many entries (whole top-level
    // entries), in the window's update step for about this long at most
    // (ms); a large result is taken over several updates.
    static const int AdoptSlice = 2000;
    static constexpr double AdoptMs = 8;
    void set_adopt_slice(int entries) { m_adoptSlice = entries > 0 ? entries : AdoptSlice; }
    // Blocks of the hand-over's text written ahead an update, and in the
    // window's update step at most about this long (ms), on the writers' threads.
    static const int AheadBlocks = 2500;
    static constexpr double AheadMs = 6;
    // A result is being taken, part of it still to come.
    bool is_adopting() const { return m_adopting != nullptr; }

    int recalc_count() const { return m_recalcCount; }
    bool is_recalculating();
    bool is_foreground() const { return m_foreground; }
    bool is_immediate() const { return m_immediate; }
    bool is_initialising() const { return m_initialising; }
    std::int64_t start_counter() const { return m_startCounter; }
    bool has_pending_text();
    bool has_result();
    // An adopted or discarded copy that waits for the worker to delete it.
    bool has_spent_copy();
    // Whether a check of the checker would fire; nothing is recorded.
    bool needs_availability() { return m_needsAvail.has_changed(); }
    bool needs_time_slots() { return m_needsTimeslots.has_changed(); }
    bool needs_calendar() { return m_needsCalendar.has_changed(); }
    bool needs_display() { return m_needsDisplay.has_changed(); }

signals:
    void refresh_signal();

private:
    // A text for the worker, with what the main thread knew when it wrote it.
    struct Pending {
        ZQDBCompleteText text;
        std::int64_t startCounter = -1;
        std::int64_t startStructure = -1;
        ZuvorSettings::UserValues userValues;
    };
    // A recalculated copy with the start of the run it came from.
    struct Result {
        std::unique_ptr<Zuvor> copy;
        std::int64_t startCounter = -1;
        std::int64_t startStructure = -1;
    };

    // Entries came, went, moved or were linked since the last check.
    bool structure_moved(const Zuvor& zuvor) const;
    [[nodiscard]] int recalculate_here(Zuvor& zuvor, const ZQDateSlot& window);
    [[nodiscard]] int recalculate_in_background(Zuvor& zuvor, const ZQDateSlot& window);
    [[nodiscard]] int recalculate_copy(Pending& pending, ZQThread& thread, std::unique_ptr<Zuvor>& copy);
    void set_busy(bool on);
    // On the main thread: true, and the request noted, while the worker runs.
    bool defer_while_busy();
    // On the worker: clears the busy mark; true when a request was put off meanwhile.
    bool end_busy();
    std::unique_ptr<Result> take_result();
    void drop_result();
    // Takes the next slice of the result being taken, or all the rest;
    // done tells whether it was the last.
    [[nodiscard]] int adopt_slice(Zuvor& zuvor, bool whole, bool& done);
    // Whether the result being taken still fits; when entries moved, the next update plans again.
    bool adopting_fits(Zuvor& zuvor);
    void stop_adopting(Zuvor& zuvor);
    // Deleting a copy of a large zuvor takes longer than an update may
    // block: the main thread hands its copies to the worker, which deletes
    // them on its next wake. Without a running thread they go at once.
    void retire_copy(Zuvor& zuvor, std::unique_ptr<Result> result);
    void delete_spent_copies();
    // The free time over the window; in an update step, finish_update does it.
    [[nodiscard]] int refresh_free_time(Zuvor& zuvor, const ZQDateSlot& window);
    // The entries' half that refresh_availability left to the update's end.
    [[nodiscard]] int take_owed_entries(Zuvor& zuvor, const ZQDateSlot& window);

    ZQUpdateChecker m_needsAvail;
    ZQUpdateChecker m_needsTimeslots;
    ZQUpdateChecker m_needsCalendar;
    ZQUpdateChecker m_needsDisplay;
    std::unique_ptr<Pending> m_pendingText;
    ZQMutex m_textMutex;
    // The worker's alone: the joined text, whose storage the next join reuses.
    std::string m_workerText;
    std::unique_ptr<Result> m_result;
    // The result whose plans are being taken (the main thread's alone), and
    // the position of the next top-level entry to take.
    std::unique_ptr<Result> m_adopting;
    int m_adoptNext = 0;
    int m_adoptSlice = AdoptSlice;
    // The passes' run count when the last slice was taken.
    int m_adoptRuns = 0;
    // Under the result mutex too: it is the parked copy once adopted.
    std::vector<std::unique_ptr<Zuvor>> m_spentCopies;
    ZQMutex m_resultMutex;
    bool m_isRecalculate = false;
    // Under the state mutex too: a request came while the worker ran.
    bool m_deferred = false;
    mutable ZQMutex m_stateMutex;
    bool m_foreground = false;
    bool m_immediate = false;
    bool m_initialising = false;
    int m_recalcCount = 0;
    ZQThread* m_stopThread = nullptr;
    std::int64_t m_startCounter = -1;
    // The change counter when the last run in the calling thread started: a
    // worker's result from before it is older than the plans in place.
    std::int64_t m_lastHereCounter = -1;
    bool m_recalcCopy = false;
    ZuvorEntryPasses m_entryPasses;
    // What of an update can wait for the next one: writing ahead and the
    // hand-over, the free time after a hand-over or a result's taking.
    ZQStepBudget::Job m_handOverJob;
    ZQStepBudget::Job m_freeTimeJob;
    // Writing ahead left blocks for the next update; it ended in the last
    // update, whose successor hands over without writing ahead first.
    bool m_aheadUnderWay = false;
    bool m_aheadEnded = false;
    // Whole computations of free time so far.
    int m_freeTimeOfAll = 0;
    int m_freeTimeOfOne = 0;
    // The calendars' free time taken at an update's start, whose entries'
    // half is owed, with the counts, the change counter and the window then.
    bool m_entriesOwed = false;
    int m_owedOfAll = 0;
    int m_owedOfOne = 0;
    std::int64_t m_owedCounter = -1;
    ZQDateSlot m_owedWindow;
};

} // namespace ZQTarvel
