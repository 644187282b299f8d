/*
 * Shows one prayer group's prayers with ticks, passes each tick on to the prayer manager and
 * starts a praying session from a clicked row. do_update_display rebuilds the rows from the
 * manager and works out m_allPrayed, which close_pressed turns into the closing status. A tick
 * runs through checkbox_checked, which changes the prayer, writes the session and refills the
 * list, so the rows follow the stored state and not the click. open_dialog sets the active group
 * before the page opens, and the destructor sets it back to -1.
 */
#include "LibZuvor/qt/prayer/ZQDGroupPrayerQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerPrayQt.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDGroupPrayerQt.h"

#include <QPointer>

#include <algorithm>
#include <string>
#include <vector>

namespace ZQTarvel {

const char* const ZQDGroupPrayerQt::TickOperation = "Prayed Prayer";

ZQDGroupPrayerQt::ZQDGroupPrayerQt(ZQZuvor* db, int groupId, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDGroupPrayerQt), m_database(db), m_groupId(groupId)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDGroupPrayerQt::close_pressed, "Finished praying.", true);
    bar->set_help(this, "prayer_group_prayer.html", "This page lets you pray in a prayer group.");
    connect(m_ui->prayerList, &ZQTreeWidgetQt::id_ticked, this,
            [this](const ZQId& id, bool ticked) { checkbox_checked(id.m_id, ticked); });
    // Accept and reject both lead to close_pressed, so either one works out the finished status
    // from the list.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDGroupPrayerQt::close_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDGroupPrayerQt::close_pressed);
}

ZQDGroupPrayerQt::~ZQDGroupPrayerQt()
{
    prayer_set_active_group(-1);
}

int ZQDGroupPrayerQt::open_dialog(ZQZuvor* db, int groupId, QWidget* parent, ZQSlotQt slot)
{
    if (!db)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: db != nullptr");
    ZQDGroupPrayerQt* dialog = new ZQDGroupPrayerQt(db, groupId, parent);
    // A modal run has deleted the dialog by the time it returns.
    QPointer<ZQDGroupPrayerQt> alive(dialog);
    // The group has to be active before the page opens. If opening fails, deleting the dialog
    // below resets it through the destructor.
    prayer_set_active_group(groupId);
    int status = slot.is_empty() ? ZQErrC_ok : slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (!error_is_failure(status))
        status = ZQWidgetMgrQt::open_as_page(dialog, ZQPage::FullWidth);
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        // The pointer is null if the dialog is already gone, and deleting null does nothing.
        delete alive.data();
        return failed;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDGroupPrayerQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("GroupPrayerQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDGroupPrayerQt::do_update_display()
{
    prayer_set_active_group(m_groupId);
    struct Row {
        std::string text;
        int id;
        bool open;
    };
    std::vector<Row> rows;
    // Starts true and falls at the first open row, so a group without prayers leaves it true.
    // close_pressed therefore tests the row count as well.
    m_allPrayed = true;
    const ZQPrayerMgr& prayers = m_database->prayer_mgr();
    const ZQPersonMgr& people = m_database->person_mgr();
    const int count = prayers.prayer_count();
    for (int i = 0; i < count; ++i) {
        const ZQDPrayer* p = prayers.prayer_at(i);
        if (!p || p->state() == 'D' || p->prayer_group() != m_groupId)
            continue;
        const bool open = p->is_selected(ZQPrayerPick::Force | ZQPrayerPick::More);
        if (open)
            m_allPrayed = false;
        // Person and summary form one sort key: "Ann: Exams" comes before "Anna: Job", because the
        // colon is less than the second "a".
        rows.push_back({people.person_name(p->person_id()) + ": " + p->summary(), p->id(), open});
    }
    // Byte order: a colon sorts after the digits and before the letters.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.text < b.text; });
    ZQSelectListQt* list = m_ui->prayerList;
    ZQ_CHECK(list->begin_refill());
    list->m_ticked.clear();
    // Two passes over the sorted rows put the open ones first and keep the name order within both
    // halves. With A prayed, B open and C open, the list reads B, C, A, and A alone is ticked.
    for (bool open : {true, false})
        for (const Row& row : rows)
            if (row.open == open)
                list->add_choice(ZQId(row.id, -1, -1), row.text, !open);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQDGroupPrayerQt::checkbox_checked(int id, bool checked)
{
    ZQPrayerMgr& prayers = m_database->prayer_mgr();
    ZQDPrayer* p = prayers.find_prayer(id);
    // A missing prayer, one in state 'D' or an unknown type id leaves type null. Nothing is
    // changed or written then, but the refill still runs, so the row goes back to showing the
    // stored state.
    const ZQDPrayerType* type = p && p->state() != 'D' ? prayers.find_prayer_type(p->type_id()) : nullptr;
    if (type) {
        if (checked)
            p->mark_prayed(type->max_score());
        else
            prayers.set_pray_today(ZQDPrayer::PrayToday, *p);
    }
    zq_show_failure(
        [this, type] {
            // Committed as the user ticks: a crash, or the undo of something
            // unrelated, must not take it.
            if (type)
                ZQ_CHECK(m_database->write_session(TickOperation));
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDGroupPrayerQt::on_prayerList_idColSelected(int column)
{
    ZQSelectListQt* list = m_ui->prayerList;
    if (column <= 0 || list->m_selected.size() == 0)
        return;
    // The session gets the rows in the order shown, prayed ones included, and start is the clicked
    // row's place among them.
    const ZQIdList ids = list->top_level_ids();
    const int start = ids.index_of(list->m_selected.first());
    if (start < 0)
        return;
    if (zq_show_failure([&] { return ZQDPrayerPrayQt::open_dialog(m_database, ids, start, true, -1, this); },
                        ZQ_HERE) >= ZQSevSerious)
        return;
    // The stack shows this page again once the session's first page has
    // closed, without a refresh while it was hidden: the ticks follow here.
    if (ZQDialogQt* session = zq_top_dialog(this))
        if (session != this)
            connect(session, &ZQDialogQt::finished_closing, this,
                    [this] { zq_show_failure([this] { return do_update_display(); }, ZQ_HERE); },
                    Qt::QueuedConnection);
}

void ZQDGroupPrayerQt::close_pressed()
{
    // An empty list closes with the plain ok status, since m_allPrayed is also true when there was
    // nothing to pray.
    const bool finished = m_ui->prayerList->topLevelItemCount() > 0 && m_allPrayed;
    zq_show_failure([this, finished] { return close_dialog(finished ? ZQErrC_okFinished : ZQErrC_ok); }, ZQ_HERE);
}

} // namespace ZQTarvel
