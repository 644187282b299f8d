/*
 * Fills tree lists with prayers and runs the dialog that lists the prayers of one type, or of all
 * types when the type id is negative. fill_prayer_list is static and works on whatever list it is
 * given; the dialog calls it through do_update_display after each change. The list's mode decides
 * the buttons: mode 0 acts on the selected row, another mode on the ticked rows, and the multi-row
 * actions return to mode 0 when done. A review shows the due prayers of the current type, then
 * next_review_type takes the next type from m_reviewQueue until it is empty and the dialog closes.
 */
#include "LibZuvor/qt/prayer/ZQDPrayerListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "ui_ZQDPrayerListQt.h"

#include <QHeaderView>
#include <QPointer>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>

namespace ZQTarvel {

const char* const ZQDPrayerListQt::DeleteTitle = "Delete Prayer";
const char* const ZQDPrayerListQt::PrayOperation = "Pray Today";
const char* const ZQDPrayerListQt::ReviewOperation = "Review Prayers";
const char* const ZQDPrayerListQt::TypeReviewOperation = "Review Type";
// The answers double as button specifications and as the values the confirm methods compare with.
const char* const ZQDPrayerListQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQDPrayerListQt::NoAnswer = "No#Escape#Shortcut:n";

namespace {

// Set on a list once the filler gave it its first sort: from then on the
// order is the user's.
const char* const SortedProperty = "zqPrayerListSorted";

// As printf's "%<width>.<decimals>f", space- or zero-padded, without its
// parsing of the pattern (three numbers a row in lists of thousands).
std::string number_text(double value, int width, int decimals, bool zeroPad)
{
    // Holds ordinary values. A longer one makes to_chars report an error, and together with
    // infinities and NaN it takes the printf path below.
    char digits[64];
    const std::to_chars_result done =
        std::isfinite(value) ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals)
                             : std::to_chars_result{digits, std::errc::value_too_large};
    if (done.ec != std::errc()) {
        // Builds the pattern first, "%09.5f" for width 9 and 5 decimals, then prints with it. The
        // largest double has 309 digits before the point, so 400 characters are enough for the few
        // decimals asked for here.
        char pattern[16];
        std::snprintf(pattern, sizeof pattern, zeroPad ? "%%0%d.%df" : "%%%d.%df", width, decimals);
        char text[400];
        std::snprintf(text, sizeof text, pattern, value);
        return text;
    }
    const size_t length = static_cast<size_t>(done.ptr - digits);
    // Compared before subtracting, because the sizes are unsigned and a text longer than the width
    // would wrap round to a huge padding.
    const size_t pad = length < static_cast<size_t>(width) ? static_cast<size_t>(width) - length : 0;
    std::string text;
    text.reserve(length + pad);
    if (zeroPad) {
        // The sign goes in front of the zeros, as printf does it: -3.25 with width 9 and 5
        // decimals has the digits "-3.25000" and becomes "-03.25000". A positive 12.5 becomes
        // "012.50000".
        const bool negative = digits[0] == '-';
        if (negative)
            text += '-';
        text.append(pad, '0');
        text.append(digits + (negative ? 1 : 0), done.ptr);
    } else {
        text.append(pad, ' ');
        text.append(digits, done.ptr);
    }
    return text;
}

// Calls look_up on the first use of an id and returns the stored name after that. The reference
// stays valid when the map grows, as unordered_map does not move its elements, but it ends with
// the map.
template <class F>
const std::string& cached_name(std::unordered_map<int, std::string>& names, int id, F&& look_up)
{
    auto found = names.find(id);
    if (found == names.end())
        found = names.emplace(id, look_up()).first;
    return found->second;
}

// The status icons, made once.
struct ListIcons {
    QIcon clock{":/LibGui/images/32/Clock.png"};
    QIcon review{":/ZQZuvorImages/images/32/Review.png"};
    QIcon reviewDone{":/ZQZuvorImages/images/32/ReviewDone.png"};
    QIcon pray{":/ZQZuvorImages/images/32/Pray.png"};
    QIcon donePray{":/ZQZuvorImages/images/32/DonePray.png"};
    QIcon bookmark{":/LibGui/images/32/Bookmark.png"};
    QIcon prayDone{":/ZQZuvorImages/images/32/PrayDone.png"};
    QIcon contact{":/ZQZuvorImages/images/32/Contact.png"};
};

} // namespace

// Refills the list with the prayers that pass both filters; a negative personId or typeId switches
// that filter off. The column flags choose what is shown, while the order of the columns is fixed
// by the calls below.
int ZQDPrayerListQt::fill_prayer_list(ZQTreeWidgetQt* list, ZQZuvor* zuvor, int personId, int typeId,
                                      ZQFlags<ZQPrayerColumns> columns)
{
    const bool tickColumn = columns.has(ZQPrayerColumns::Tick);
    const bool personPrefix = columns.has(ZQPrayerColumns::PersonPrefix);
    const bool typeColumn = columns.has(ZQPrayerColumns::Type);
    const bool revColumn = columns.has(ZQPrayerColumns::Rev);
    const bool prayColumn = columns.has(ZQPrayerColumns::Pray);
    const bool scoreColumn = columns.has(ZQPrayerColumns::Score);
    const bool baseColumn = columns.has(ZQPrayerColumns::Base);
    if (!list)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: list != nullptr");
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    const ZQPrayerMgr& prayers = zuvor->prayer_mgr();
    const ZQPersonMgr& people = zuvor->person_mgr();
    QStringList headers;
    // Returns the index of a shown column, or -1 for a hidden one, and the code below tests for
    // that before using an index. With all flags set the columns are tick 0, base 1, score 2,
    // review 3, pray 4, type 5 and summary 6; without the type column the summary moves to 5.
    auto column = [&headers](bool shown, const QString& header) {
        if (!shown)
            return -1;
        headers << header;
        return headers.size() - 1;
    };
    const int tickCol = column(tickColumn, QString());
    const int baseCol = column(baseColumn, "Base");
    const int scoreCol = column(scoreColumn, "Score");
    const int revCol = column(revColumn, "Rev");
    const int prayCol = column(prayColumn, "Pray");
    const int typeCol = column(typeColumn, "Type");
    const int nameCol = column(true, QString::fromStdString(prayers.prayer_type_name(typeId)));
    (void)tickCol;
    // Takes the first of review, score and type that is shown. With none of them it is -1 and no
    // sort is asked for here.
    const int sortCol = revCol >= 0 ? revCol : scoreCol >= 0 ? scoreCol : typeCol;
    // The first fill sorts on the status; a list that sorts keeps the
    // user's own order after that.
    if (sortCol >= 0 && list->isSortingEnabled() && !list->property(SortedProperty).toBool()) {
        list->header()->setSortIndicator(sortCol, Qt::DescendingOrder);
        list->setProperty(SortedProperty, true);
    }
    // The refill turns sorting off and back on, which sorts the rows once.
    const bool listSorts = list->isSortingEnabled();
    // Sorting had to be read before this call, which turns it off; the test after the loop needs
    // the list's own setting.
    ZQ_CHECK(list->begin_refill());
    list->setColumnCount(headers.size());
    list->setHeaderLabels(headers);
    list->header()->show();
    // Made at the first fill and not at program start, because icons need the running GUI
    // application.
    static const ListIcons icons;
    // Sort keys only: the icons show, the texts do not.
    QFont keyFont = list->font();
    keyFont.setPointSize(2);
    const QBrush clear(QColor(255, 255, 255, 0));
    const QBrush urgent(QColor(255, 255, 0, 255));
    // Few types and people name many prayers.
    std::unordered_map<int, std::string> typeNames;
    std::unordered_map<int, std::string> personNames;
    // One buffer per column is reused for all rows, so every text must be cleared at the start of
    // a row or it would show the value of the row before.
    std::vector<std::string> texts(static_cast<size_t>(headers.size()));
    auto text = [&texts](int col) -> std::string& { return texts[static_cast<size_t>(col)]; };
    for (int i = 0; i < prayers.prayer_count(); ++i) {
        const ZQDPrayer* p = prayers.prayer_at(i);
        if (!p || p->state() == 'D')
            continue;
        if ((personId >= 0 && p->person_id() != personId) || (typeId >= 0 && p->type_id() != typeId))
            continue;
        for (std::string& t : texts)
            t.clear();
        // A repeating prayer gets a clock in the base and score columns in place of a number. Its
        // score still goes into the review key below.
        const bool repeats = p->schedule().repeat().is_repeating();
        const double score = p->score();
        if (baseCol >= 0 && !repeats)
            text(baseCol) = number_text(p->schedule().urgency(), 5, 0, false);
        if (scoreCol >= 0 && !repeats)
            text(scoreCol) = number_text(score, 5, 0, false);
        const QIcon* revIcon = nullptr;
        if (revCol >= 0) {
            // Zero padding makes the text sort like the number: 9 gives "009.00000" and stays
            // below "012.50000". This holds for scores that are not negative and fit the nine
            // characters.
            std::string key = number_text(score, 9, 5, true);
            // The letters sort above the digits and R above D. In descending order the prayers due
            // for review come first, then those reviewed today, then the rest, with the higher
            // score first in each group. A prayer that is both due and reviewed today counts as
            // due.
            if (p->needs_review()) {
                key = "R" + key;
                revIcon = &icons.review;
            } else if (p->reviewed_today()) {
                key = "D" + key;
                revIcon = &icons.reviewDone;
            }
            text(revCol) = key;
        }
        const QIcon* prayIcon = nullptr;
        if (prayCol >= 0) {
            // The first match wins, so a focused prayer that was also prayed today shows the
            // bookmark. The letters are sort keys too: descending order gives Y, N, F, A and then
            // the rows without a mark.
            if (p->is_selected(ZQPrayerPick::Force | ZQPrayerPick::More)) {
                text(prayCol) = "Y";
                prayIcon = &icons.pray;
            } else if (p->manual_selection() == ZQDPrayer::DontPrayToday) {
                text(prayCol) = "N";
                prayIcon = &icons.donePray;
            } else if (p->is_focused()) {
                text(prayCol) = "F";
                prayIcon = &icons.bookmark;
            } else if (p->prayed_today()) {
                text(prayCol) = "A";
                prayIcon = &icons.prayDone;
            }
        }
        if (typeCol >= 0)
            text(typeCol) =
                cached_name(typeNames, p->type_id(), [&] { return prayers.prayer_type_name(p->type_id()); });
        // The prefix puts the person first, as in "Ann: Exams", so that sorting on this column
        // groups the prayers by person.
        text(nameCol) = personPrefix ? cached_name(personNames, p->person_id(),
                                                   [&] { return people.person_name(p->person_id()); }) +
                                           ": " + p->summary()
                                     : p->summary();
        // The row is filled before it joins the list, which then hears of it
        // once, not of every cell. The texts go in as they are: a summary is
        // never read as a picture. Every cell has a text, empty ones too, so
        // that they sort as strings.
        auto row = std::make_unique<QTreeWidgetItem>();
        for (int c = 0; c < headers.size(); ++c)
            row->setText(c, text(c).empty() ? QString() : ZQTreeWidgetQt::cell_qstring(text(c)));
        if (repeats) {
            if (baseCol >= 0)
                row->setIcon(baseCol, icons.clock);
            if (scoreCol >= 0)
                row->setIcon(scoreCol, icons.clock);
        }
        // The background marks urgency apart from the number, so a repeating prayer that shows a
        // clock can be marked as well.
        if (scoreCol >= 0 && p->urgent())
            row->setBackground(scoreCol, urgent);
        // Both key columns get the same treatment: a tiny transparent text that still sorts, with
        // the icon as the visible part. A null icon leaves the cell looking empty.
        for (const auto& keyed : {std::make_pair(revCol, revIcon), std::make_pair(prayCol, prayIcon)}) {
            if (keyed.first < 0)
                continue;
            row->setFont(keyed.first, keyFont);
            row->setForeground(keyed.first, clear);
            if (keyed.second)
                row->setIcon(keyed.first, *keyed.second);
        }
        if (p->contact())
            row->setIcon(nameCol, icons.contact);
        // A true result means the list owns the row now. Releasing it stops the unique_ptr from
        // deleting it a second time.
        if (list->add_filled_item(row.get(), ZQId(p->id(), -1, -1)))
            row.release();
    }
    // A list that does not sort by itself is sorted once here. The filled rows are joined to it
    // first, so that the sort covers them.
    if (sortCol >= 0 && !listSorts) {
        list->join_filled_items();
        list->sortItems(sortCol, Qt::DescendingOrder);
    }
    // The mode is set when the list has no mode column yet. A later refill skips this, so a user
    // picking several rows is not thrown back to single mode.
    if (tickColumn && list->mode_column() < 0)
        list->set_mode(0, 0);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

ZQDPrayerListQt::ZQDPrayerListQt(ZQZuvor* zuvor, int typeId, const std::vector<int>& reviewQueue, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDPrayerListQt), m_zuvor(zuvor), m_typeId(typeId),
      m_reviewQueue(reviewQueue.begin(), reviewQueue.end())
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZQDPrayerListQt::close_pressed, "Close this list.");
    m_ui->prayerList->add_select_buttons(*bar);
    // Each goes to the start: from the left Review, Pray, Mark review, Edit, Delete, Add.
    m_addButton = bar->add_button(":/LibGui/images/32/Add.png", "Add a prayer of this type.", ZQButton::AtStart, this,
                                  &ZQDPrayerListQt::add_pressed, "Ctrl+I");
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected prayer.", ZQButton::AtStart, this,
                    &ZQDPrayerListQt::delete_pressed, "Del");
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected prayer.", ZQButton::AtStart, this,
                                   &ZQDPrayerListQt::edit_pressed, "Ctrl+E");
    m_markReviewButton = bar->add_button(":/ZQZuvorImages/images/32/Review.png", "Review the ticked prayers.",
                                         ZQButton::AtStart, this, &ZQDPrayerListQt::mark_review, "Shift+R");
    m_markPrayButton = bar->add_button(":/ZQZuvorImages/images/32/Pray.png", "Pray for the ticked prayers.",
                                       ZQButton::AtStart, this, &ZQDPrayerListQt::mark_pray, "Shift+Y");
    m_reviewButton = bar->add_button(":/ZQZuvorImages/images/32/ReviewDone.png", "Review the prayers that are due.",
                                     ZQButton::AtStart, this, &ZQDPrayerListQt::review_pressed, "Shift+V");
    bar->set_help(this, "prayer_list.html", "This page lists the prayers of a prayer type.");
    // Entering or leaving the multi-row mode refreshes the page, which is what swaps the two sets
    // of buttons.
    connect(m_ui->prayerList, &ZQTreeWidgetQt::mode_changed, this, &ZQDPrayerListQt::do_refresh);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDPrayerListQt::close_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDPrayerListQt::close_pressed);
}

ZQDPrayerListQt::~ZQDPrayerListQt() {}

int ZQDPrayerListQt::open_dialog(ZQZuvor* zuvor, int typeId, const std::vector<int>& reviewQueue, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    // The queue is copied into the dialog, so the caller's vector need not outlive this call.
    ZQDPrayerListQt* dialog = new ZQDPrayerListQt(zuvor, typeId, reviewQueue, parent);
    // Becomes null if the dialog is deleted while it is being opened, so the delete on failure
    // cannot hit it twice.
    QPointer<ZQDPrayerListQt> alive(dialog);
    const int status = ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>());
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete alive.data();
        return failed;
    }
    return ZQErrC_ok;
}

std::ostream& ZQDPrayerListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PrayerListQt", stream, indent);
    d.add("m_typeId", std::to_string(m_typeId));
    d.add("m_reviewMarked", m_reviewMarked ? "true" : "false");
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDPrayerListQt::do_update_display()
{
    // Read afresh each time, since next_review_type changes m_typeId while the dialog stays open.
    const std::string name = m_zuvor->prayer_mgr().prayer_type_name(m_typeId);
    setWindowTitle(QString::fromStdString(name));
    const bool multi = m_ui->prayerList->mode() != 0;
    m_addButton->setVisible(!multi);
    m_editButton->setVisible(!multi);
    m_reviewButton->setVisible(!multi);
    m_markPrayButton->setVisible(multi);
    m_markReviewButton->setVisible(multi);
    // The status columns as wide as their contents, the summaries take the rest.
    ZQTreeWidgetQt* list = m_ui->prayerList;
    const bool anyType = m_typeId < 0;
    const int columns = anyType ? 7 : 6;
    // The widths are set up again when the number of columns changes: at the first display, and
    // when a review moves from the list of all types to a single type, which drops the type
    // column.
    if (list->m_colSpec.column_count() != columns) {
        // Room for a short header and its sort arrow.
        const int least = list->fontMetrics().horizontalAdvance(QStringLiteral("Rev")) + 22;
        list->m_colSpec.reset();
        list->m_colSpec.add_column(ZQColumn::Resize, 0, 1000);
        // Covers the columns between the tick and the summary. With 7 columns i runs from 1 to 5,
        // which with the first and last makes 7; with 6 it stops at 4. The count has to match the
        // columns fill_prayer_list makes from the flags below.
        for (int i = 1; i + 1 < columns; ++i)
            list->m_colSpec.add_column(ZQColumn::Resize, least, 1000);
        list->m_colSpec.add_column(ZQColumn::Resize | ZQColumn::Fill, 0, 10000);
    }
    ZQ_CHECK(fill_prayer_list(list, m_zuvor, -1, m_typeId,
                              ZQPrayerColumns::Tick | ZQPrayerColumns::PersonPrefix |
                                  zq_flag_if(anyType, ZQPrayerColumns::Type) | ZQPrayerColumns::Rev |
                                  ZQPrayerColumns::Pray | ZQPrayerColumns::Score | ZQPrayerColumns::Base));
    return ZQErrC_ok;
}

int ZQDPrayerListQt::do_refresh()
{
    // Shows a failure itself and returns a severity, so that it can serve as a slot for pages
    // opened from here as well as be called directly.
    return zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDPrayerListQt::close_pressed()
{
    close_dialog(ZQErrC_okCancel);
}

void ZQDPrayerListQt::on_prayerList_idSelected()
{
    ZQTreeWidgetQt* list = m_ui->prayerList;
    // The viewer gets the rows in the order shown, so moving on from the start row follows the
    // list as the user sorted it.
    const ZQIdList rows = list->top_level_ids();
    const int start = rows.index_of(list->m_selected.first());
    if (start < 0)
        return;
    if (zq_show_failure(
            [this, rows, start] {
                return ZQDEntryViewDlgQt::open_dialog(m_zuvor, rows, start, true, ZQSlotQt(), this);
            },
            ZQ_HERE) < ZQSevSerious)
        error_show(do_refresh(), ZQSevSerious);
}

void ZQDPrayerListQt::add_pressed()
{
    const int type = m_typeId;
    zq_show_failure(
        [this, type] {
            // The slot refreshes when the editor reports back later. The direct refresh after the
            // call covers an editor that has already closed by then.
            return ZQDEntryEditQt::open_prayer(m_zuvor, -1, type, -1, true, ZQSlotQt(this, "1do_refresh()"), this);
        },
        ZQ_HERE);
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPrayerListQt::edit_pressed()
{
    const int id = m_ui->prayerList->m_selected.first_id();
    const ZQDPrayer* p = m_zuvor->prayer_mgr().find_prayer(id);
    // Without a valid selection the lookup finds no prayer, and the button does nothing.
    if (!p || p->state() == 'D')
        return;
    zq_show_failure([this, id] { return ZQDEntryEditQt::open_dialog(m_zuvor, id, true, ZQSlotQt(), this); }, ZQ_HERE);
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPrayerListQt::back_to_single_mode()
{
    m_ui->prayerList->set_mode(0, 0);
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPrayerListQt::mark_ticked(bool review, const char* operation)
{
    ZQPrayerMgr& prayers = m_zuvor->prayer_mgr();
    // A copy, so the loop does not depend on the list's ticks, which the return to single mode may
    // change.
    const ZQIdList ticked = m_ui->prayerList->m_ticked;
    zq_show_failure(
        [&] {
            for (const ZQId& id : ticked) {
                ZQDPrayer* p = prayers.find_prayer(id.m_id);
                if (!p || p->state() == 'D')
                    continue;
                if (review)
                    p->request_review();
                // Runs for both operations: a prayer marked for review is selected for today as
                // well.
                prayers.set_pray_today(ZQDPrayer::PrayToday, *p);
            }
            // One write after the loop puts all the changes under a single operation name. With
            // three ticked prayers that is one session entry and not three.
            ZQ_CHECK(m_zuvor->write_session(operation));
            return ZQErrC_ok;
        },
        ZQ_HERE);
    // Done after a failure too, once it has been shown.
    back_to_single_mode();
}

void ZQDPrayerListQt::mark_pray()
{
    mark_ticked(false, PrayOperation);
}

void ZQDPrayerListQt::mark_review()
{
    // Set before the marking starts and not cleared by the methods here. next_review_type reads it
    // when it goes on to another type.
    m_reviewMarked = true;
    mark_ticked(true, ReviewOperation);
}

void ZQDPrayerListQt::review_pressed()
{
    ZQIdList due = m_zuvor->prayer_mgr().prayers_to_review(m_typeId);
    // Nothing due is no error: the review goes straight on to the next type. This test has to come
    // before the end entry is appended, after which the list is no longer empty.
    if (due.size() == 0) {
        next_review_type();
        return;
    }
    due.append(zq_view_list_end);
    zq_show_failure(
        [this, due] {
            // Starts at the first due prayer. review_finished is connected by its text signature,
            // so its name must match this string.
            return ZQDEntryViewDlgQt::open_dialog(m_zuvor, due, 0, true, ZQSlotQt(this, "1review_finished()"), this);
        },
        ZQ_HERE);
}

void ZQDPrayerListQt::review_finished()
{
    next_review_type();
}

void ZQDPrayerListQt::next_review_type()
{
    // An empty queue ends the review and closes the dialog with ok, where the close button reports
    // okCancel. With 4 and 9 queued, the first call shows type 4, the second type 9 and the third
    // closes.
    if (m_reviewQueue.empty()) {
        close_dialog(ZQErrC_ok);
        return;
    }
    m_typeId = m_reviewQueue.front();
    m_reviewQueue.pop_front();
    ZQDPrayerType* type = m_zuvor->prayer_mgr().find_prayer_type(m_typeId);
    if (m_reviewMarked && type) {
        type->mark_reviewed();
        zq_show_failure([this] { return m_zuvor->write_session(TypeReviewOperation); }, ZQ_HERE);
    }
    // Also brings the title, the columns and the rows over to the new type.
    error_show(do_refresh(), ZQSevSerious);
}

void ZQDPrayerListQt::delete_pressed()
{
    // One button serves both modes: any mode but 0 deletes the ticked rows, mode 0 the selected
    // one.
    if (m_ui->prayerList->mode() != 0) {
        delete_multi();
        return;
    }
    const ZQDPrayer* p = m_zuvor->prayer_mgr().find_prayer(m_ui->prayerList->m_selected.first_id());
    if (!p || p->state() == 'D')
        return;
    // The question carries the prayer's id and not a pointer, as the prayer may be gone by the
    // time the answer comes. confirm_delete looks it up again.
    ZQMessageBoxQt::show_question_box(ZQId(p->id(), -1, -1), this, &ZQDPrayerListQt::confirm_delete, DeleteTitle,
                                      "Are you sure you want to delete \"" + p->summary() + "\"?", std::string(),
                                      YesAnswer, NoAnswer, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ZQDPrayerListQt::confirm_delete(std::string option, const ZQId& id)
{
    ZQPrayerMgr& prayers = m_zuvor->prayer_mgr();
    const ZQDPrayer* p = prayers.find_prayer(id.m_id);
    // Any answer but the exact yes string leaves the prayer alone, and so does a prayer that went
    // missing or into state 'D' while the question was open.
    if (option != YesAnswer || !p || p->state() == 'D')
        return;
    // The list is refilled after a successful delete; after a serious failure it stays as it was.
    if (zq_show_failure([&prayers, p] { return prayers.delete_prayer(*p); }, ZQ_HERE) < ZQSevSerious)
        error_show(do_refresh(), ZQSevSerious);
}

void ZQDPrayerListQt::delete_multi()
{
    const ZQIdList ticked = m_ui->prayerList->m_ticked;
    // The ticked ids travel with the question, so the answer applies to the prayers that were
    // counted in its text.
    ZQMessageBoxQt::ask_question_ids(ticked, this, &ZQDPrayerListQt::confirm_delete_prayer, DeleteTitle,
                                     "Are you sure you want to delete " + std::to_string(ticked.size()) + " prayers?",
                                     YesAnswer, NoAnswer, this);
}

void ZQDPrayerListQt::confirm_delete_prayer(std::string option, const ZQIdList& ids)
{
    if (option == YesAnswer) {
        ZQPrayerMgr& prayers = m_zuvor->prayer_mgr();
        for (const ZQId& id : ids) {
            // Looked up in each turn, because the deletes before it may have changed the manager's
            // prayers.
            const ZQDPrayer* p = prayers.find_prayer(id.m_id);
            if (!p || p->state() == 'D')
                continue;
            // Stops at the first serious failure and stays in the multi-row mode. With 3, 5 and 8
            // ticked and 5 failing, 3 is deleted and 8 is not tried.
            if (zq_show_failure([&prayers, p] { return prayers.delete_prayer(*p); }, ZQ_HERE) >= ZQSevSerious)
                return;
            // Refreshes after each delete, so that a later failure leaves a list that already
            // lacks the deleted rows.
            error_show(do_refresh(), ZQSevSerious);
        }
    }
    // Reached after a full run and also after any answer other than yes, so declining ends the
    // multi-row mode too.
    back_to_single_mode();
}

} // namespace ZQTarvel
