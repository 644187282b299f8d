/*
 * Leads the user through a list of prayers, one page per prayer. A page first waits out a delay,
 * or none when immediate, then allow_timer_expired marks its prayer as prayed and unlocks the full
 * button bar. Going on opens a further page for the next index with this one as parent, so the
 * pages form a chain. The result a page closes with steers that chain: ZQErrC_ok returns to the
 * page below, while other results travel down through recent_closed to the first page, which
 * closes the whole run. Changes to the prayer are written by commit_change or, at the end, by
 * back_pressed.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerPrayQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerPrayQt.h"

#include <QCursor>
#include <QPointer>
#include <QToolTip>

namespace ZQTarvel {

const char* const ZQDPrayerPrayQt::PrayedOperation = "Prayed";
const char* const ZQDPrayerPrayQt::ReviewOperation = "Mark Review";
const char* const ZQDPrayerPrayQt::SessionOperation = "Prayed Prayer";

namespace {

const char* const Background = ":/ZQZuvorImages/images/original/Clouds.png";
const char* const Wash = "rgba(255,255,255,150)";
const char* const PrayBookmarkIcon = ":/LibGui/images/32/Bookmark.png";
const char* const PrayClockIcon = ":/LibGui/images/32/Clock.png";
const char* const GreenButton = "QPushButton { background: lightgreen; border: none; }";
// Follows the checked state by itself, whereas GreenButton is added by fill_bars only when its
// condition holds.
const char* const GreenWhenChecked = "QPushButton:Checked { background: lightgreen; border: none; }";
// The picker's proposal for a focus chosen by hand.

} // namespace

ZQDPrayerPrayQt::ZQDPrayerPrayQt(ZQZuvor* db, const ZQIdList& ids, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerPrayQt), m_database(db), m_ids(ids), m_focusTimer(new QTimer(this))
{
    m_focusTimer->setObjectName("focusTimer");
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->set_text_button_width(60);
    m_ui->xButtonBox->set_text_button_width(60);
    // Touch only: the dialog base delivers no swipes on the desktop.
    connect(this, &ZQDialogQt::swipe_left, this, &ZQDPrayerPrayQt::next_pressed, Qt::QueuedConnection);
    // Queued like the left swipe, so that a page is closed or opened after the swipe's own event
    // handling has returned.
    connect(this, &ZQDialogQt::swipe_right, this, &ZQDPrayerPrayQt::prev_pressed, Qt::QueuedConnection);
    connect(m_focusTimer, &QTimer::timeout, this, &ZQDPrayerPrayQt::focus_timer);
    // Single shot: one press of the focus button leads to at most one automatic step to the next
    // prayer.
    m_focusTimer->setSingleShot(true);
    set_background_image(this, Background);
    // Fully transparent, so the picture behind stays visible; the bars and the text get Wash
    // instead, white at 150 of 255, about 59 percent, to stay readable.
    set_background_colour(m_ui->mainFrame, "rgba(255,255,255,0)");
    for (QWidget* w : {static_cast<QWidget*>(m_ui->buttonBox), static_cast<QWidget*>(m_ui->mButtonBox),
                       static_cast<QWidget*>(m_ui->prayerField)})
        set_background_colour(w, Wash);
}

ZQDPrayerPrayQt::~ZQDPrayerPrayQt()
{
    m_focusTimer->stop();
}

int ZQDPrayerPrayQt::open_dialog(ZQZuvor* db, const ZQIdList& ids, int start, bool immediate, int maxCount,
                                 QWidget* parent)
{
    if (!db)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: db != nullptr");
    // An empty list is no error: nothing opens. This also keeps m_ids.at(m_index) valid later,
    // together with the check of start and the clamp of a negative start to 0.
    if (ids.size() == 0)
        return ZQErrC_ok;
    if (start >= ids.size())
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: start %d < %d", start, ids.size());
    ZQDPrayerPrayQt* dialog = new ZQDPrayerPrayQt(db, ids, parent);
    // A modal run has deleted the dialog by the time it returns.
    QPointer<ZQDPrayerPrayQt> alive(dialog);
    dialog->m_index = std::max(0, start);
    dialog->m_immediate = immediate;
    dialog->m_maxCount = maxCount;
    // With 3 ids, a maxCount of 5 becomes 3. A maxCount of 0 or less passes unchanged and means no
    // limit, see total().
    if (ids.size() < maxCount)
        dialog->m_maxCount = ids.size();
    // An immediate page marks its prayer here, before it is even shown. Otherwise the delay, in
    // seconds, becomes milliseconds, and passing the dialog as context drops the call if the page
    // is deleted first.
    if (immediate)
        dialog->allow_timer_expired();
    else
        QTimer::singleShot(db->prayer_mgr().delay() * 1000, dialog, &ZQDPrayerPrayQt::allow_timer_expired);
    if (start > 0)
        if (ZQDPrayerPrayQt* below = qobject_cast<ZQDPrayerPrayQt*>(parent)) {
            // Links the new page to the one it was opened from. m_chained records that a page
            // below is listening, which recent_closed needs to tell the first page from the
            // others.
            connect(dialog, &ZQDialogQt::finished_closing, below, &ZQDPrayerPrayQt::recent_closed);
            dialog->m_chained = true;
        }
    const int status = ZQWidgetMgrQt::open_as_page(dialog, ZQPage::FullWidth | zq_flag_if(start > 0, ZQPage::Replace));
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete alive.data();
        return failed;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerPrayQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerViewQt", stream, indent);
    d.add("m_immediate", m_immediate ? "true" : "false");
    d.add("m_maxCount", std::to_string(m_maxCount));
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDPrayer* ZQDPrayerPrayQt::prayer() const
{
    ZQDPrayer* p = m_database->prayer_mgr().find_prayer(m_ids.at(m_index).m_id);
    // A deleted prayer may still be found, in state 'D'. It is treated as missing, so callers must
    // be ready for null while the page is open.
    return p && p->state() != 'D' ? p : nullptr;
}

int ZQDPrayerPrayQt::total() const
{
    return m_maxCount >= 1 ? m_maxCount : m_ids.size();
}

bool ZQDPrayerPrayQt::narrow() const
{
    // The bar spans the page; its own width lags until the layout has run.
    return contentsRect().width() <= NarrowBarWidth;
}

int ZQDPrayerPrayQt::do_update_display()
{
    const ZQDPrayer* shown = prayer();
    // With the prayer gone the page keeps what it last showed, text and bars alike.
    if (!shown)
        return ZQErrC_ok;
    zq_browser_set_text(m_ui->prayerField, m_database->prayer_mgr().prayer_text(*shown, true));
    ZQ_CHECK(fill_bars());
    // The index counts from 0 and the label from 1: index 1 of 5 prayers reads "2/5".
    std::string created = text_format_int(m_index + 1) + "/" + text_format_int(total());
    if (shown->create_time().is_valid())
        created += "  Created: " + shown->create_time().format("%c");
    zq_label_set_text(m_ui->createdLabel, created);
    return ZQErrC_ok;
}

int ZQDPrayerPrayQt::fill_bars()
{
    const ZQDPrayer* shown = prayer();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    ZQButtonBoxQt* more = m_ui->xButtonBox;
    // Both bars are rebuilt from nothing, so the order of the calls below decides the layout, and
    // state such as checked or green must be set anew on the fresh buttons.
    bar->clear();
    more->clear();
    if (!m_allowed) {
        more->hide();
        // Neither 0 nor 1, so resizeEvent leaves the short waiting bar alone: it looks the same at
        // any width.
        m_laidOutNarrow = -1;
        bar->add_button(":/LibGui/images/32/Previous.png", "Go back to the last prayer.", ZQButton::Separate, this,
                        &ZQDPrayerPrayQt::prev_pressed, "Left");
        bar->add_close_button(this, &ZQDPrayerPrayQt::back_pressed, "Close and finish praying later.", true);
        bar->set_help(this, "prayer_view.html", "This page views a prayer in prayer mode.");
        return ZQErrC_ok;
    }
    const bool split = narrow();
    m_laidOutNarrow = split ? 1 : 0;
    more->setVisible(split);
    // On a narrow page the actions move to the extra bar, leaving next, previous, close and help
    // in the main one. On a wide page both names refer to the same bar.
    ZQButtonBoxQt* second = split ? more : bar;
    // At the start the newest goes leftmost, at the end the newest rightmost.
    bar->add_button(":/LibGui/images/32/Next.png", "Go to the next prayer.", ZQButton::AtStart | ZQButton::Separate, this,
                    &ZQDPrayerPrayQt::next_pressed, "Right");
    bar->add_button(":/LibGui/images/32/Previous.png", "Go back to the last prayer.", ZQButton::AtStart, this,
                    &ZQDPrayerPrayQt::prev_pressed, "Left");
    ZQButtonQt* repray = second->add_button(":/ZQZuvorImages/images/32/Pray.png",
                                            "Mark this prayer to pray again later.", ZQFlags<ZQButton>(), this,
                                            &ZQDPrayerPrayQt::repray_pressed, "Shift+Y");
    // Still to pray today, not counting a manual choice already prayed.
    if (shown && shown->is_selected(ZQPrayerPick::More))
        repray->setStyleSheet(repray->styleSheet() + GreenButton);
    // While the timer runs the clock replaces the bookmark, showing that another press now opens
    // the date picker instead of ending the focus.
    const bool timing = m_focusTimer->isActive();
    ZQButtonQt* focus = second->add_button(timing ? PrayClockIcon : PrayBookmarkIcon, "Enable/disable focus for this prayer.",
                                           ZQFlags<ZQButton>(), this, &ZQDPrayerPrayQt::focus_pressed, "Shift+F");
    focus->setCheckable(true);
    focus->setChecked(shown && shown->is_focused());
    focus->setStyleSheet(focus->styleSheet() + GreenWhenChecked);
    ZQButtonQt* contact = second->add_button(":/ZQZuvorImages/images/32/Contact.png",
                                             "Enable/disable person contact for this prayer.", ZQFlags<ZQButton>(), this,
                                             &ZQDPrayerPrayQt::contact_pressed, "Shift+E");
    contact->setCheckable(true);
    contact->setChecked(shown && shown->contact());
    contact->setStyleSheet(contact->styleSheet() + GreenWhenChecked);
    second->add_button(":/ZQZuvorImages/images/32/Review.png", "Review this prayer after you have finished praying.",
                       ZQButton::AtStart | zq_flag_if(!split, ZQButton::Separate), this, &ZQDPrayerPrayQt::review_pressed, "Shift+R");
    second->add_button(":/LibGui/images/32/Edit.png", "Edit this prayer.", ZQButton::AtStart, this,
                       &ZQDPrayerPrayQt::edit_pressed, "Ctrl+E");
    second->add_button(":/LibGui/images/32/Forward.png", "Expand the details of this prayer.", ZQButton::AtStart, this,
                       &ZQDPrayerPrayQt::expand_pressed, "Shift+X");
    second->add_button(":/LibGui/images/32/Jot.png", "Add a quick note.", ZQButton::AtStart, this,
                       &ZQDPrayerPrayQt::quick_note, "J");
    if (split)
        bar->add_spacer(true);
    bar->add_close_button(this, &ZQDPrayerPrayQt::back_pressed, "Close and finish praying later.", false);
    bar->set_help(this, "prayer_view.html", "This page views a prayer in prayer mode.");
    return ZQErrC_ok;
}

void ZQDPrayerPrayQt::resizeEvent(QResizeEvent* event)
{
    ZQDialogQt::resizeEvent(event);
    // The picture is stretched over a window larger than itself; a slide
    // resizes the page alone and needs no new style.
    if (window()->size() != m_backgroundFor) {
        m_backgroundFor = window()->size();
        set_background_image(this, Background);
    }
    // The page stack sizes pages after they were filled: the bars follow.
    if (m_allowed && m_laidOutNarrow >= 0 && m_laidOutNarrow != (narrow() ? 1 : 0))
        zq_show_failure([this] { return fill_bars(); }, ZQ_HERE);
}

bool ZQDPrayerPrayQt::goes_on(int status, const std::string& location)
{
    // True lets the caller continue: either nothing failed, or the failure was shown and
    // error_show returned less than ZQSevSerious. Callers return at once on false, leaving the
    // page where it is.
    if (!error_is_failure(status))
        return true;
    return error_show(error_add_context(location), ZQSevSerious) < ZQSevSerious;
}

int ZQDPrayerPrayQt::commit_change()
{
    // Committed as the user makes it: a crash, or the undo of something
    // unrelated, must not take it.
    ZQ_CHECK(m_database->write_session(SessionOperation));
    return ZQErrC_ok;
}

void ZQDPrayerPrayQt::allow_timer_expired()
{
    ZQDPrayer* shown = prayer();
    const ZQDPrayerType* type = shown ? m_database->prayer_mgr().find_prayer_type(shown->type_id()) : nullptr;
    if (shown && type) {
        const int id = shown->id();
        const double maxScore = type->max_score();
        // The lambda runs on the spot. It gives ZQ_CHECK a function to return from, so a failing
        // begin_edit or finish_edit ends up as a status for goes_on instead of leaving this void
        // slot unreported.
        if (!goes_on(
                [&] {
                    ZQ_CHECK(m_database->begin_edit(id, false, -1));
                    shown->mark_prayed(maxScore);
                    ZQ_CHECK(m_database->finish_edit(id, PrayedOperation));
                    return int(ZQErrC_ok);
                }(),
                ZQ_HERE))
            return;
    }
    // Reached also when the prayer or its type is missing, so such an entry cannot block the run.
    // After a serious failure above it stays false, and next_pressed keeps refusing.
    m_allowed = true;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::next_pressed()
{
    // The waiting bar has no next button, but a left swipe arrives here all the same; this test is
    // what enforces the delay.
    if (!m_allowed)
        return;
    const int count = m_ids.size();
    // With 10 ids and a maxCount of 4, end is 4: index 2 goes on to 3, and at index 3 the run
    // finishes through back_pressed.
    const int end = m_maxCount >= 1 && m_maxCount < count ? m_maxCount : count;
    if (m_index >= end - 1) {
        back_pressed();
        return;
    }
    // Local copies, so the ids handed over by reference do not depend on this page's members while
    // the next page opens.
    const ZQIdList ids = m_ids;
    const int next = m_index + 1;
    zq_show_failure([&] { return open_dialog(m_database, ids, next, m_immediate, m_maxCount, this); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::prev_pressed()
{
    // ZQErrC_ok makes recent_closed in the page below return at once, so that page simply stays
    // open.
    zq_show_failure([this] { return close_dialog(ZQErrC_ok); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::back_pressed()
{
    // Written before closing: if this fails seriously the page stays open and the user can try
    // again.
    if (!goes_on(m_database->write_session(SessionOperation), ZQ_HERE))
        return;
    zq_show_failure([this] { return close_dialog(ZQErrC_okFinished); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::recent_closed(int result)
{
    if (result == ZQErrC_ok)
        return;
    // With pages A, B and C, finishing on C reaches B, which is chained and passes the result on
    // to A. A is not chained and closes, taking B and C along.
    if (m_chained) {
        emit finished_closing(result);
        return;
    }
    // The first page of the chain: closing it takes the pages above along.
    zq_show_failure([this] { return close_dialog(ZQErrC_okCancel, true); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::cancel_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!shown) {
        back_pressed();
        return;
    }
    const int id = shown->id();
    if (!goes_on(
            [&] {
                ZQ_CHECK(m_database->begin_edit(id, false, -1));
                // Puts the prayer back among those to pray today, then finishes the run through
                // back_pressed, which writes the session.
                m_database->prayer_mgr().set_pray_today(ZQDPrayer::PrayToday, *shown);
                ZQ_CHECK(m_database->finish_edit(id, PrayedOperation));
                return int(ZQErrC_ok);
            }(),
            ZQ_HERE))
        return;
    back_pressed();
}

void ZQDPrayerPrayQt::repray_pressed()
{
    if (ZQDPrayer* shown = prayer()) {
        // If the prayer is gone, the selection and the commit are skipped and the run still moves
        // on.
        shown->set_manual_selection(ZQDPrayer::PrayToday, 1, false);
        if (!goes_on(commit_change(), ZQ_HERE))
            return;
    }
    next_pressed();
}

void ZQDPrayerPrayQt::review_pressed()
{
    if (ZQDPrayer* shown = prayer()) {
        const int id = shown->id();
        if (!goes_on(
                [&] {
                    ZQ_CHECK(m_database->begin_edit(id, false, -1));
                    shown->request_review();
                    ZQ_CHECK(m_database->finish_edit(id, ReviewOperation));
                    return int(ZQErrC_ok);
                }(),
                ZQ_HERE))
            return;
        // The sender is a widget when a button was pressed; a direct call has none and shows no
        // hint.
        if (qobject_cast<QWidget*>(sender()))
            QToolTip::showText(QCursor::pos(), "Marked for review", nullptr, QRect(), 2000);
    }
    next_pressed();
    // This page can remain in the chain below the next one, so it is refreshed to be current when
    // the user comes back.
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::contact_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!shown)
        return;
    m_database->prayer_mgr().set_contact(!shown->contact(), *shown);
    zq_show_failure(
        [this] {
            ZQ_CHECK(commit_change());
            ZQ_CHECK(do_update_display());
            return int(ZQErrC_ok);
        },
        ZQ_HERE);
}

void ZQDPrayerPrayQt::focus_pressed()
{
    ZQDPrayer* shown = prayer();
    if (!shown)
        return;
    // Three cases: an unfocused prayer gets the default end and starts the timer; a focused one
    // with the timer idle loses its focus and the run moves on; a press while the timer still runs
    // opens the picker.
    if (!shown->is_focused()) {
        ZQDate end;
        m_database->prayer_mgr().focus_end(end);
        shown->set_focus(end, false);
        m_focusTimer->start(FocusClickMs);
        if (!goes_on(commit_change(), ZQ_HERE))
            return;
    } else if (!m_focusTimer->isActive()) {
        shown->end_focus();
        if (!goes_on(commit_change(), ZQ_HERE))
            return;
        next_pressed();
    } else {
        // A second press soon after the first picks the end by hand.
        m_focusTimer->stop();
        if (!goes_on(ZQDateTimeSelectQt::select_date(this, &ZQDPrayerPrayQt::focus_set, true,
                                                     date_from_text(ZQDPrayerViewQt::FocusProposal), this),
                     ZQ_HERE))
            return;
    }
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::focus_set(ZQDate date)
{
    ZQDPrayer* shown = prayer();
    // An invalid date changes nothing: the end set by the first press stays, and so does the page.
    if (!shown || !date.is_valid())
        return;
    shown->set_focus(date, false);
    if (!goes_on(commit_change(), ZQ_HERE))
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
    // The picker calls in from its Ok: the next page opens once it has closed.
    QMetaObject::invokeMethod(this, &ZQDPrayerPrayQt::next_pressed, Qt::QueuedConnection);
}

void ZQDPrayerPrayQt::focus_timer()
{
    // A single-shot timer is no longer active when its timeout arrives, so this refresh brings the
    // bookmark icon back before the run moves on.
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
    next_pressed();
}

void ZQDPrayerPrayQt::edit_pressed()
{
    const ZQDPrayer* shown = prayer();
    if (!shown)
        return;
    const int id = shown->id();
    zq_show_failure([&] { return ZQDEntryEditQt::open_dialog(m_database, id, true, ZQSlotQt(), this); }, ZQ_HERE);
}

void ZQDPrayerPrayQt::expand_pressed()
{
    const ZQDPrayer* shown = prayer();
    if (!shown)
        return;
    // The viewer is given the prayer's own id, with -1 for the other two parts.
    const ZQId id(shown->id(), -1, -1);
    zq_show_failure([&] { return ZQDEntryViewDlgQt::open_entry(m_database, id, true, ZQSlotQt(), this); },
                    ZQ_HERE);
}

void ZQDPrayerPrayQt::quick_note()
{
    ZQDBManagerQt* window = ZQDBManagerQt::find_db_manager(m_database);
    ZQNotesToolbarQt* notes = window ? window->get_notes_toolbar() : nullptr;
    // Does nothing when the database has no manager window or that window has no notes toolbar.
    if (notes)
        zq_show_failure([this, notes] { return notes->add_note(zq_top_page(this)); }, ZQ_HERE);
}

} // namespace ZQTarvel
