/*
 * Shows one object at a time and alternates between two ready-made views of its kind, so that a
 * filled view can slide in while the old one slides out. Walking the list goes through show_index,
 * links and going back through show_id; show_id fills the spare view, show_view puts it on the
 * stack, and the text is rendered last. m_position keeps the place in the list and m_history the
 * entries left by links, so a detour does not lose the place.
 */
#include "LibZuvor/qt/ZQDEntryViewQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDEventViewQt.h"
#include "LibZuvor/qt/ZQDGroupViewQt.h"
#include "LibZuvor/qt/ZQDJournalViewQt.h"
#include "LibZuvor/qt/ZQDPersonViewQt.h"
#include "LibZuvor/qt/finance/ZQDTransViewQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerViewQt.h"
#include "LibZuvor/zuvor/ZQDEntry.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "ui_ZQDEntryViewQt.h"

#include <QPropertyAnimation>
#include <QStackedWidget>

namespace ZQTarvel {

// Its negative id can never be shown as an entry, since shown_entry looks up ids from 0 upwards.
const ZQId zq_view_list_end(-10, -1, -1);
const char* const ZQDEntryViewQt::BackgroundWash = "rgba(255,255,255,150)";

namespace {

// The stack's pages in their order; the first page of a kind is the first
// of its pair.
struct ViewerPage {
    const char* name;
    char letter;
};
// The two pages of a kind need not be neighbours: view_pair scans the whole table, so 'P' gives
// personPage1 first and personPage2 second although four pages lie between them.
const ViewerPage viewer_pages[] = {
    {"eventPage1", 'A'},  {"eventPage2", 'A'},  {"journalPage1", 'J'}, {"journalPage2", 'J'},
    {"personPage1", 'P'}, {"groupPage1", 'D'},  {"groupPage2", 'D'},   {"prayerPage1", 'Y'},
    {"prayerPage2", 'Y'}, {"personPage2", 'P'}, {"transPage1", 'N'},   {"transPage2", 'N'},
};

// The background picture of the widget's dialog, else of its main window.
std::string viewer_window_background(QWidget* widget)
{
    for (QWidget* step = widget; step; step = step->parentWidget()) {
        ZQWindowQt* window = dynamic_cast<ZQWindowQt*>(step);
        const bool host = qobject_cast<ZQDialogQt*>(step) || qobject_cast<ZQMainWindowQt*>(step);
        // A dialog or main window without a theme does not end the search; it goes on with the
        // parents, and an empty string comes back if none has one.
        if (host && window && window->widget_mgr() && !window->widget_mgr()->theme().empty())
            return window->widget_mgr()->theme();
    }
    return std::string();
}

} // namespace

ZQDEntryViewQt::ZQDEntryViewQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDEntryViewQt)
{
    m_ui->setupUi(this);
    for (const ViewerPage& page : viewer_pages) {
        ZQDEntryViewBaseQt* view = make_view(page.letter);
        if (!view)
            continue;
        view->setObjectName(page.name);
        // The stack becomes the view's parent, so it owns the view and view_pair can look for it
        // among the direct children.
        m_ui->stack->addWidget(view);
        connect(view, &ZQDEntryViewBaseQt::update_display_wanted, this, &ZQDEntryViewQt::update_display_now);
    }
}

ZQDEntryViewQt::~ZQDEntryViewQt() {}

ZQDEntryViewBaseQt* ZQDEntryViewQt::make_view(char letter)
{
    switch (letter) {
    case ZQKindEvent:
        return new ZQDEventViewQt();
    case ZQKindJournal:
        return new ZQDJournalViewQt();
    case ZQKindPerson:
        return new ZQDPersonViewQt();
    case ZQKindAddress:
        return new ZQDGroupViewQt();
    case ZQKindTransaction:
        return new ZQDTransViewQt();
    case ZQKindPrayer:
        return new ZQDPrayerViewQt();
    default:
        return nullptr;
    }
}

void ZQDEntryViewQt::view_pair(char letter, ZQDEntryViewBaseQt*& first, ZQDEntryViewBaseQt*& second) const
{
    first = second = nullptr;
    for (const ViewerPage& page : viewer_pages) {
        if (page.letter != letter)
            continue;
        ZQDEntryViewBaseQt* view = m_ui->stack->findChild<ZQDEntryViewBaseQt*>(page.name, Qt::FindDirectChildrenOnly);
        (first ? second : first) = view;
    }
}

std::ostream& ZQDEntryViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntryViewQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQDEntry* ZQDEntryViewQt::shown_entry() const
{
    // An entry in state 'D' counts as gone, although it can still be found.
    ZQDEntry* found = m_database && m_shownId >= 0 ? m_database->find_dentry(m_shownId) : nullptr;
    return found && found->state() != 'D' ? found : nullptr;
}

int ZQDEntryViewQt::do_update_display()
{
    if (m_shownView)
        ZQ_CHECK(m_shownView->do_update_display());
    return ZQErrC_ok;
}

int ZQDEntryViewQt::do_entry_action(int action)
{
    if (m_shownView)
        ZQ_CHECK(m_shownView->do_entry_action(action));
    return ZQErrC_ok;
}

int ZQDEntryViewQt::set_entries(ZQZuvor* db, const ZQIdList& ids, int start, bool linksOpenDialogs)
{
    m_database = db;
    m_entries = ids;
    m_linksOpenDialogs = linksOpenDialogs;
    m_history.clear();
    // The marker is taken out so that the size counts entries alone: 5, 8 and the marker leave
    // two, and 8 is the last.
    if (m_entries.contains(zq_view_list_end)) {
        m_endMarkerSeen = true;
        m_entries.remove(zq_view_list_end);
    }
    ZQ_CHECK(show_index(start, NoAnimation, false));
    return ZQErrC_ok;
}

int ZQDEntryViewQt::open_entry(ZQDEntryViewQt* viewer, ZQZuvor* db, const ZQId& id, bool linksOpenDialogs)
{
    if (!viewer)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: viewer != nullptr");
    ZQIdList ids;
    ids.append(id);
    ZQ_CHECK(viewer->set_entries(db, ids, 0, linksOpenDialogs));
    return ZQErrC_ok;
}

int ZQDEntryViewQt::show_index(int index, int mode, bool edit)
{
    if (!m_database || index < 0 || index >= m_entries.size())
        return ZQErrC_ok;
    // Set first because show_id passes it on to the view: index 1 of three entries arrives there
    // as position 1 and count 3.
    m_position = index;
    ZQ_CHECK(show_id(m_entries.at(index), mode, edit));
    return ZQErrC_ok;
}

// Leaves m_position alone: after a link followed in place from position 2, next shows index 3.
int ZQDEntryViewQt::show_id(const ZQId& id, int mode, bool edit)
{
    m_shownId = id.m_id;
    ZQDEntry* entry = shown_entry();
    if (!entry)
        m_shownId = -1;
    // With eventPage1 on screen the next event goes to eventPage2 and the one after it back to
    // eventPage1; coming from another kind, the first of the pair is used.
    ZQDEntryViewBaseQt* first = nullptr;
    ZQDEntryViewBaseQt* second = nullptr;
    if (entry)
        view_pair(entry->kind_letter(), first, second);
    // A kind without views, or an object not of the kind's class, leaves
    // the view on screen as it is.
    ZQDEntryViewBaseQt* view = first && first == m_shownView ? second : first;
    if (view && view->takes(*entry)) {
        ZQ_CHECK(view->show_entry(m_database, entry, m_position, m_entries.size(), this));
        ZQ_CHECK(show_view(view, mode, edit));
    }
    // Rendered after show_view, since do_update_display works on m_shownView, which before that is
    // still the old view.
    ZQ_CHECK(do_update_display());
    return ZQErrC_ok;
}

int ZQDEntryViewQt::show_view(ZQDEntryViewBaseQt* view, int mode, bool edit)
{
    if (!view)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: view != nullptr");
    m_outgoingView = m_shownView;
    const std::string background = viewer_window_background(this);
    if (!background.empty())
        ZQWindowQt::apply_background(view, background, BackgroundWash);
    // A view that slid out last time keeps the size it was fixed at.
    view->setMinimumSize(0, 0);
    view->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_ui->stack->setCurrentWidget(view);
    // Views are used again and again; without the unique connection one closing would be passed on
    // once for each time the view was shown.
    connect(view, &ZQWidgetQt::widget_closed, this, &ZQDEntryViewQt::close_pressed,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    m_shownView = view;
    view->setEnabled(true);
    // The view's animation may still be tied to close_animation_complete from its last slide out,
    // which would then run at the end of its slide in.
    disconnect(&view->m_animation, nullptr, this, nullptr);
    if (mode != NoAnimation) {
        connect(&view->m_animation, &QPropertyAnimation::finished, this, &ZQDEntryViewQt::open_animation_complete);
        ZQ_CHECK(view->slide_in(m_ui->stack->rect(), mode));
        if (m_outgoingView && m_outgoingView != view) {
            disconnect(&m_outgoingView->m_animation, nullptr, this, nullptr);
            connect(&m_outgoingView->m_animation, &QPropertyAnimation::finished, this,
                    &ZQDEntryViewQt::close_animation_complete);
            ZQ_CHECK(m_outgoingView->slide_out(mode));
        }
    } else {
        view->setGeometry(m_ui->stack->rect());
    }
    // The editor opens once the view is in place and is given a slot that renders the view again;
    // the leading 1 is the code that Qt's SLOT macro puts before a slot's name.
    if (edit && m_database) {
        if (const ZQDEntry* entry = shown_entry()) {
            QWidget* parent = zq_top_dialog(this);
            ZQ_CHECK(ZQDEntryEditQt::open_dialog(m_database, entry->id(), zq_in_page_stack(this),
                                                 ZQSlotQt(this, "1update_display_now()"),
                                                 parent ? parent : window()));
        }
    }
    return ZQErrC_ok;
}

void ZQDEntryViewQt::update_display_now()
{
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious)
        emit update_display_wanted();
}

void ZQDEntryViewQt::close_pressed(int result)
{
    emit widget_closed(result);
}

void ZQDEntryViewQt::next_pressed()
{
    const int last = m_entries.size() - 1;
    // Past the end the viewer closes: with three entries, next at position 2 closes it. The first
    // test also keeps at() inside the list.
    if (m_position >= last || m_entries.at(m_position + 1) == zq_view_list_end) {
        emit widget_closed(ZQErrC_ok);
        return;
    }
    zq_show_failure([this] { return show_index(m_position + 1, Forwards, false); }, ZQ_HERE);
}

void ZQDEntryViewQt::previous_pressed()
{
    if (m_position <= 0) {
        emit widget_closed(ZQErrC_ok);
        return;
    }
    zq_show_failure([this] { return show_index(m_position - 1, Backwards, false); }, ZQ_HERE);
}

void ZQDEntryViewQt::back_pressed()
{
    const ZQId id = m_history.take_first();
    zq_show_failure([this, id] { return show_id(id, Backwards, false); }, ZQ_HERE);
}

// Moves off the current entry: back to where a link was followed from, or else on through the
// list, which closes the viewer at its end.
void ZQDEntryViewQt::delete_pressed()
{
    if (m_history.size() == 0)
        next_pressed();
    else
        back_pressed();
}

void ZQDEntryViewQt::go_id(ZQId id, bool edit)
{
    const ZQDEntry* shown = shown_entry();
    if (!shown)
        return;
    // The link gets a dialog of its own and this viewer stays on its entry; a wish to edit is
    // handled in place below.
    if (m_linksOpenDialogs && !edit) {
        ZQZuvor* db = m_database;
        zq_show_failure(
            [this, db, id] {
                return ZQDEntryViewDlgQt::open_entry(db, id, zq_in_page_stack(this), ZQSlotQt(),
                                                     zq_find_dialog(this));
            },
            ZQ_HERE);
        return;
    }
    if (m_linksOpenDialogs) {
        zq_show_failure([this, id] { return show_id(id, NoAnimation, true); }, ZQ_HERE);
        return;
    }
    // Noted before show_id replaces m_shownId, or the way back would be lost.
    m_history.add_id(shown->id(), -1, -1);
    zq_show_failure([this, id, edit] { return show_id(id, Forwards, edit); }, ZQ_HERE);
}

void ZQDEntryViewQt::add_entry_id(ZQId id)
{
    m_entries.add(id);
}

void ZQDEntryViewQt::dialog_open() {}

void ZQDEntryViewQt::open_animation_complete()
{
    if (m_shownView)
        m_shownView->reset_position();
}

void ZQDEntryViewQt::close_animation_complete()
{
    // A view that is on screen again by now must not be hidden; show_view enables the others when
    // they return.
    if (m_outgoingView && m_outgoingView != m_shownView) {
        m_outgoingView->setEnabled(false);
        m_outgoingView->hide();
    }
}

} // namespace ZQTarvel
