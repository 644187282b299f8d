/*
 * Shows the transactions of one account or budget as a list with a running balance, and opens,
 * edits, clears and deletes them from there. The host first hands over ids and options through
 * set_transactions, which only stores them; do_update_display then refills the rows and refreshes
 * an open details view. A refill also records a colour mark by transaction id, which the cell
 * delegate reads back through cell_colour when a row is drawn. User actions run through
 * zq_show_failure, and changes are announced with update_display_wanted instead of refilling the
 * list directly.
 */
#include "LibZuvor/qt/finance/ZQDTransListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQAnimatedQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransViewQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDTransListQt.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

namespace ZQTarvel {

const char* const ZQDTransListQt::CarriedOverText = "Carried Over";
const char* const ZQDTransListQt::ClearMenuText = "Clear";
const char* const ZQDTransListQt::UnclearMenuText = "Un-Clear";
const char* const ZQDTransListQt::DeleteQuestion = "Are you sure you want to delete?";
const int ZQDTransListQt::FutureColour[3] = {220, 220, 255};
const int ZQDTransListQt::DueColour[3] = {255, 255, 100};
const int ZQDTransListQt::ClearedColour[3] = {230, 230, 230};

namespace {

// The order is the column order on screen, and the two width tables below are indexed by it, so a
// new column needs an entry at the same place in all three. ColEnd is a real column one pixel
// wide, not a count, which is why the loop that sets up the columns runs to i <= ColEnd.
enum Column { ColBlank, ColState, ColDate, ColDetails, ColDebit, ColCredit, ColBalance, ColRoute, ColEnd };
const int column_min[] = {50, 30, 0, 0, 0, 0, 0, 0, 1};
const int column_max[] = {50, 30, 10000, 10000, 10000, 10000, 10000, 10000, 1};

std::string money_text(double amount)
{
    return ZQLocale::instance()->format_money(amount, std::string(), std::string());
}

QColor colour_of(const int (&rgb)[3])
{
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// How a row is coloured.
enum RowMark : unsigned char { MarkFuture = 1, MarkDue = 2, MarkCleared = 4 };

// Cells take their colours from the list and the money columns draw their
// texts on the right: asked as a row is drawn, not stored in each of
// thousands of cells (storing them cost more than the rest of a refill).
class TransCells : public QStyledItemDelegate
{
public:
    TransCells(const ZQDTransListQt* list, bool right, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list), m_right(right)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_right)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        // The row's id is stored as a QLine on column 0 only, so whichever cell is being drawn,
        // the lookup goes to that sibling. A row without such an id keeps the colours the base
        // class gave it.
        const QVariant id = index.sibling(index.row(), 0).data(ZQTreeWidgetQt::IdRole);
        if (id.userType() != QMetaType::QLine)
            return;
        const QColor colour = m_list->cell_colour(ZQId(id.toLine()).m_id, index.column());
        if (colour.isValid())
            option->backgroundBrush = QBrush(colour);
    }

private:
    const ZQDTransListQt* m_list;
    bool m_right;
};

// One row as the refill works it out, before any row joins the tree.
struct PendingRow {
    const ZQDTransaction* transaction;
    QString debit;
    QString credit;
    double balance;
};

// A transaction's row keeps the few values it shows and answers its texts
// and its state picture when the view asks, as a model would: only the rows
// drawn or measured format their date and balance, and a row stores no
// cells (storing and freeing nine of them for thousands of rows was most of
// a refill). The id, the ticks and anything else set on it stay the row's own.
class TransRow : public QTreeWidgetItem
{
public:
    TransRow(const ZQDateSlot& date, const QString& details, const QString& debit, const QString& credit,
             double balance, const QString& route, const QIcon& state, const QString& blank)
        : QTreeWidgetItem(UserType), m_date(date), m_details(details), m_debit(debit), m_credit(credit),
          m_balance(balance), m_route(route), m_state(state), m_blank(blank)
    {
        // A row counts as many columns as reach its last value, and the
        // export writes that many: one value in the last column (the
        // alignment it has anyway) gives it all, without a text in each.
        setData(ColEnd, Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter));
    }

    // Texts and the state picture come from the members; every other role, and the columns not
    // named here, fall through to the values stored on the item. A text set on one of the named
    // columns with setText would therefore never be seen.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (column) {
            case ColBlank:
                return m_blank;
            case ColDate:
                // The date is kept as a slot and formatted at each request, so a row that is never
                // drawn or measured costs no formatting.
                return ZQTreeWidgetQt::cell_qstring(m_date.format("%D"));
            case ColDetails:
                return m_details;
            case ColDebit:
                return m_debit;
            case ColCredit:
                return m_credit;
            case ColBalance:
                return ZQTreeWidgetQt::cell_qstring(money_text(m_balance));
            case ColRoute:
                return m_route;
            default:
                break;
            }
        } else if (role == Qt::DecorationRole && column == ColState) {
            return m_state;
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    ZQDateSlot m_date;
    QString m_details;
    QString m_debit;
    QString m_credit;
    double m_balance;
    QString m_route;
    QIcon m_state;
    QString m_blank;
};

// Texts many rows share are made once a refill and then shared by the rows
// (a QString copy is a reference): amounts, routes, the state pictures.
class SharedCells
{
public:
    explicit SharedCells(ZQZuvor* zuvor) : m_zuvor(zuvor) {}

    // The amounts of the rows, which repeat (not the balances, which seldom do).
    const QString& money(double amount)
    {
        // By the bits: -0 and 0 compare equal but may not read the same.
        std::uint64_t key = 0;
        std::memcpy(&key, &amount, sizeof key);
        auto found = m_money.find(key);
        if (found == m_money.end())
            found = m_money.emplace(key, ZQTreeWidgetQt::cell_qstring(money_text(amount))).first;
        return found->second;
    }
    const QString& route(const ZQDTransaction& t)
    {
        // The text is looked up by all four ends, so two transactions share a route only when both
        // accounts and both budgets agree.
        const std::array<int, 4> key{t.from_account(), t.to_account(), t.from_budget(), t.to_budget()};
        auto found = m_routes.find(key);
        if (found == m_routes.end())
            found = m_routes.emplace(key, ZQTreeWidgetQt::cell_qstring(ZQFinanceData::route_text(*m_zuvor, t))).first;
        return found->second;
    }
    const QIcon& picture(const char* path)
    {
        // The lookup compares the pointer, not the characters: the same path held at two addresses
        // would only make a second entry, but a path built in a temporary buffer could match the
        // wrong picture.
        auto found = m_pictures.find(path);
        if (found == m_pictures.end())
            found = m_pictures.emplace(path, ZQIconQt::icon(QString(path))).first;
        return found->second;
    }

private:
    ZQZuvor* m_zuvor;
    std::unordered_map<std::uint64_t, QString> m_money;
    std::map<std::array<int, 4>, QString> m_routes;
    // The paths are the editor's constants: one pointer a picture.
    std::unordered_map<const char*, QIcon> m_pictures;
};

} // namespace

ZQDTransListQt::ZQDTransListQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDTransListQt)
{
    m_ui->setupUi(this);
    ZQTreeWidgetQt* list = m_ui->transactionList;
    QTreeWidgetItem* head = list->headerItem();
    for (int column : {int(ColBlank), int(ColState), int(ColEnd)})
        head->setText(column, QString());
    // Qt views do not take ownership of their delegates, so the list is passed as parent to have
    // them deleted with it. The delegate set for a column takes precedence over the general one,
    // so the money columns get the right-aligned drawing and the same row colours.
    list->setItemDelegate(new TransCells(this, false, list));
    auto* right = new TransCells(this, true, list);
    for (int column : {int(ColDebit), int(ColCredit), int(ColBalance)}) {
        head->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        list->setItemDelegateForColumn(column, right);
    }
    list->m_colSpec.set_mode(1);
    for (int i = 0; i <= ColEnd; ++i)
        list->m_colSpec.add_column(ZQColumn::Resize, column_min[i], column_max[i]);
    list->set_mode(0, TickColumn);
    list->set_row_menu(ZQRowMenu::Delete | ZQRowMenu::Edit);
    m_ui->details1->hide();
    m_ui->details2->hide();

    connect(list, &ZQTreeWidgetQt::idSelected, this, &ZQDTransListQt::item_selected);
    connect(list, &ZQTreeWidgetQt::displaySelected, this, &ZQDTransListQt::display_details);
    connect(list, &ZQTreeWidgetQt::idActivated, this, &ZQDTransListQt::transaction_edited);
    // Listeners are told first and the details are hidden last, so a slot on mode_changed may
    // still find them open when the list itself changed mode.
    connect(list, &ZQTreeWidgetQt::mode_changed, this, [this] {
        emit do_update_toolbar();
        emit mode_changed();
        do_mode_change();
    });
    connect(list, &ZQTreeWidgetQt::tick_changed, this, &ZQDTransListQt::do_update_toolbar);
    connect(list, &ZQTreeWidgetQt::menu_item, this, &ZQDTransListQt::add_menu_items);
    connect(list, &ZQTreeWidgetQt::edit_item, this, &ZQDTransListQt::edit_selected);
    connect(list, &ZQTreeWidgetQt::delete_item, this, &ZQDTransListQt::delete_item);
    for (ZQDEntryViewQt* view : {m_ui->details1, m_ui->details2}) {
        connect(view, &ZQWidgetQt::widget_closed, this, &ZQDTransListQt::details_closed);
        connect(view, &ZQDEntryViewQt::update_display_wanted, this, &ZQDTransListQt::update_display_wanted);
    }
}

ZQDTransListQt::~ZQDTransListQt() {}

std::ostream& ZQDTransListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TransListQt", stream, indent);
    d.add_value("m_id", m_id);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

ZQTreeWidgetQt* ZQDTransListQt::tree() const
{
    return m_ui->transactionList;
}

ZQDEntryViewQt* ZQDTransListQt::details_below() const
{
    return m_ui->details1;
}

ZQDEntryViewQt* ZQDTransListQt::details_beside() const
{
    return m_ui->details2;
}

// Stores what to show and returns; the rows on screen stay as they were until do_update_display.
// The ids must come in the order the balance is to run, whichever way round they are shown.
// carriedOver is the balance before the first of them.
int ZQDTransListQt::set_transactions(ZQZuvor* db, int id, const std::vector<int>& ids, double carriedOver,
                                     ZQFlags<ZQTransList> shown, const std::string& filter)
{
    const bool newestFirst = shown.has(ZQTransList::NewestFirst);
    const bool showBalance = shown.has(ZQTransList::Balance);
    const bool showAccount = shown.has(ZQTransList::Account);
    const bool keepDetailsClosed = shown.has(ZQTransList::KeepDetailsClosed);
    // Must be worked out before m_id is overwritten below. Only a change to another account or
    // budget asks for a scroll to today, so listing the same one again does not move the user's
    // place.
    m_scrollToToday = id != m_id;
    if (id != m_id)
        hide_details();
    m_zuvor = db;
    m_id = id;
    m_ids = ids;
    m_carriedOver = carriedOver;
    m_newestFirst = newestFirst;
    m_showBalance = showBalance;
    m_showAccount = showAccount;
    m_keepDetailsClosed = keepDetailsClosed;
    m_filter = filter;
    return ZQErrC_ok;
}

// The list comes first, then whichever details view is open. A failure in the refill leaves the
// details as they were.
int ZQDTransListQt::do_update_display()
{
    ZQ_CHECK(refill());
    for (ZQDEntryViewQt* view : {m_ui->details1, m_ui->details2})
        if (view->isVisibleTo(this))
            ZQ_CHECK(view->do_update_display());
    return ZQErrC_ok;
}

int ZQDTransListQt::refill()
{
    ZQTreeWidgetQt* list = m_ui->transactionList;
    const ZQDate now = date_now();
    // Compared with the end of the day, a transaction timed later today does not count as future;
    // one from tomorrow does.
    const ZQDateSlot endOfToday(date_end_of_day(now));
    list->m_colSpec.column(ColBalance)->m_hidden = !m_showBalance;
    list->m_colSpec.column(ColRoute)->m_hidden = !m_showAccount;
    ZQ_CHECK(list->begin_refill());
    // The marks belong to the rows of one refill. Without this, a transaction that was due before
    // and no longer is would keep its colour, since only marked rows are written again.
    m_rowMarks.clear();

    // Every row is worked out first, in the host's order (the balance runs
    // that way), and then made in the order shown, whole before it joins the
    // tree, all rows joining in one insertion at the end: inserting each
    // newest row at the top would move every row below it, thousands of times.
    std::vector<PendingRow> rows;
    rows.reserve(m_ids.size());
    SharedCells cells(m_zuvor);
    double balance = m_carriedOver;
    const QString filter = QString::fromStdString(m_filter);
    const time_t nowSeconds = now.to_time_t();
    // Distance in days from now of the closest row so far. A row 10000 days away or more, some 27
    // years, is never chosen, and if none is closer nearest stays -1 and no scroll is made.
    double best = 10000;
    int nearest = -1;
    if (m_zuvor) {
        const ZQFinanceMgr& mgr = m_zuvor->finance_mgr();
        for (int id : m_ids) {
            // An id may have gone since the host listed it (a deletion
            // elsewhere that refreshed without listing again).
            const ZQDTransaction* t = mgr.find_transaction(id);
            if (!t)
                continue;
            const double amount = t->amount();
            PendingRow row{t, QString(), QString(), 0};
            QString& debit = row.debit;
            QString& credit = row.credit;
            // With no account or budget chosen, the balance stays at the carried amount and the
            // column follows the transaction's own direction. An amount of 50 with a to side is a
            // credit and -50 a debit; without a to side, 50 is a debit and -50 a credit.
            if (m_id < 0) {
                const bool toSide = t->to_account() >= 0 || t->to_budget() >= 0;
                ((amount >= 0) == toSide ? credit : debit) = cells.money(amount);
            } else if (t->to_account() == m_id || t->to_budget() == m_id) {
                // Money coming in. Carrying over 100, an amount of 50 into m_id gives 150 with 50
                // under credit. The to side is tested first, so a transaction with m_id on both
                // sides is counted once, as coming in.
                balance += amount;
                (amount >= 0 ? credit : debit) = cells.money(amount);
            } else if (t->from_account() == m_id || t->from_budget() == m_id) {
                // Money going out. From 150, an amount of 30 gives 120 with 30 under debit; an
                // amount of -20 then gives 140 with -20 under credit, as the amount is passed on
                // with its sign.
                balance -= amount;
                (amount >= 0 ? debit : credit) = cells.money(amount);
            }
            row.balance = balance;
            // A hidden row has moved the balance all the same.
            if (!filter.isEmpty() && !QString::fromStdString(t->summary()).contains(filter, Qt::CaseInsensitive) &&
                !QString::fromStdString(t->organisation()).contains(filter, Qt::CaseInsensitive))
                continue;
            // Distance either way, in fractions of a day: twelve hours ago and twelve hours ahead
            // both give 0.5. On a tie the earlier row in the host's order is kept, because the
            // test below is strict.
            const double days = std::fabs(double(t->time_slot().start().to_time_t() - nowSeconds)) / 86400.0;
            if (days < best) {
                best = days;
                // Taken before the push, so it is the index this row is about to get in rows,
                // which leaves out ids that were missing or filtered away.
                nearest = int(rows.size());
            }
            rows.push_back(std::move(row));
        }
    }

    // A carried amount of exactly zero gets no row of its own. The scroll position below also
    // depends on this, since the extra row shifts the others when it stands on top.
    const bool carried = m_carriedOver != 0;
    const QString blank(QStringLiteral(" "));
    auto add_carried = [&] {
        auto* item = new QTreeWidgetItem;
        // An empty text in the last column gives this plain item as many columns as the
        // transaction rows have.
        item->setText(ColEnd, QString());
        item->setText(ColCredit, ZQTreeWidgetQt::cell_qstring(money_text(m_carriedOver)));
        item->setText(ColDate, QString::fromLatin1(CarriedOverText));
        item->setText(ColState, blank);
        item->setText(ColBlank, blank);
        // Neither selectable nor ticked.
        item->setFlags(Qt::ItemIsEnabled);
        // The id of -1 keeps the row out of the colouring, as cell_colour returns no colour for a
        // negative id.
        list->add_filled_item(item, ZQId(-1, -1, -1));
    };
    if (carried && !m_newestFirst)
        add_carried();
    const int group = m_zuvor ? m_zuvor->group_number() : -1;
    const int count = int(rows.size());
    for (int k = 0; k < count; ++k) {
        // Rows lie in the host's order, so newest first reads them backwards: with 10 rows, k = 0
        // takes index 9. Each balance was fixed beforehand and does not depend on this direction.
        const PendingRow& row = rows[size_t(m_newestFirst ? count - 1 - k : k)];
        const ZQDTransaction* t = row.transaction;
        auto* item = new TransRow(
            t->time_slot(), ZQTreeWidgetQt::cell_qstring(t->description()), row.debit, row.credit, row.balance,
            cells.route(*t), cells.picture(ZQDTransEditQt::state_icon_path(t->side_state(m_id), t->is_paid())), blank);
        list->add_filled_item(item, ZQId(t->id(), -1, group));
        unsigned char mark = t->time_slot() > endOfToday ? MarkFuture : 0;
        // Due wins over cleared, so a row never has both marks, though either may join MarkFuture.
        // Rows with no mark are left out of the map, and cell_colour treats a missing id as
        // uncoloured.
        if (t->is_due())
            mark |= MarkDue;
        else if (!t->all_sides_open())
            mark |= MarkCleared;
        if (mark)
            m_rowMarks[t->id()] = mark;
    }
    // The carried amount comes before all the transactions in time, so it goes to the bottom when
    // the newest is on top.
    if (carried && m_newestFirst)
        add_carried();
    // The column fitting and the scrolling that follow work on the list's widths and scroll range,
    // so they must come after the rows have been put in.
    ZQ_CHECK(list->end_refill());
    fit_details_column();

    if (m_scrollToToday && nearest >= 0 && !m_ids.empty()) {
        // The rows down to and including the nearest one, as shown.
        const int shownAt = m_newestFirst ? count - 1 - nearest : nearest + (carried ? 1 : 0);
        const double fraction = double(shownAt + 1) / double(m_ids.size());
        QScrollBar* bar = list->verticalScrollBar();
        bar->setSliderPosition(int(bar->maximum() * fraction));
    }
    return ZQErrC_ok;
}

void ZQDTransListQt::fit_details_column()
{
    // The amounts and the balance show whole: in a narrow list the details
    // give up width (their text elides) down to a dozen characters.
    ZQTreeWidgetQt* list = m_ui->transactionList;
    const int room = list->viewport()->width();
    int used = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        if (!list->isColumnHidden(c))
            used += list->columnWidth(c);
    // Example: room 400, columns in use 460, details 120 and an average character of 7 give a
    // least width of 84. Taking off the excess of 60 would leave 60, so the column stops at 84 and
    // the list still overflows by 24.
    const int least = list->fontMetrics().averageCharWidth() * 12;
    const int details = list->columnWidth(ColDetails);
    // A viewport without any width is left alone, and so is a details column already at or below
    // the least width, which max would otherwise widen.
    if (room > 0 && used > room && details > least)
        list->setColumnWidth(ColDetails, std::max(least, details - (used - room)));
}

// Called by the delegate for each cell as it is drawn, so it must stay cheap. An invalid colour
// means that the cell keeps its usual background. The order of the tests sets the priority: a
// future row that is also cleared has its date in one colour and its money columns in the other.
QColor ZQDTransListQt::cell_colour(int id, int column) const
{
    const auto found = m_rowMarks.find(id);
    if (id < 0 || found == m_rowMarks.end())
        return QColor();
    const unsigned char mark = found->second;
    // A due row's colour covers the future date's.
    if ((mark & MarkDue) && column >= ColBlank && column <= ColBalance)
        return colour_of(DueColour);
    if ((mark & MarkFuture) && column == ColDate)
        return colour_of(FutureColour);
    if ((mark & MarkCleared) && column >= ColDebit && column <= ColBalance)
        return colour_of(ClearedColour);
    return QColor();
}

// Gives -1 unless the selected transaction still exists, because the selection can outlast a
// deletion. A result of 0 or more therefore also guarantees that m_zuvor is set and that finding
// the id succeeds, which add_menu_items relies on.
int ZQDTransListQt::first_selected() const
{
    const ZQIdList& selected = m_ui->transactionList->m_selected;
    if (!m_zuvor || selected.size() == 0)
        return -1;
    const int id = selected.at(0).m_id;
    return m_zuvor->finance_mgr().find_transaction(id) ? id : -1;
}

// Both views are first emptied by opening an entry of id -1, so the one not used does not keep an
// old transaction. With nothing selected they are then hidden, which is how details_closed uses
// this call.
int ZQDTransListQt::show_details(bool open)
{
    if (!m_zuvor) {
        hide_details();
        return ZQErrC_ok;
    }
    ZQDEntryViewQt* below = m_ui->details1;
    ZQDEntryViewQt* beside = m_ui->details2;
    for (ZQDEntryViewQt* view : {below, beside}) {
        // The view is told which account or budget the list stands for before any entry is opened
        // in it.
        ZQDTransViewQt::set_context_id(view, m_id);
        ZQ_CHECK(ZQDEntryViewQt::open_entry(view, m_zuvor, ZQId(-1, -1, -1), false));
    }
    const int id = first_selected();
    if (id < 0) {
        hide_details();
        return ZQErrC_ok;
    }
    if (open) {
        const ZQId shown(id, -1, -1);
        // The size of the whole widget picks the place: 600 by 500 opens a dialog, 600 by 501 the
        // view below the list, and a width of 601 or more the view beside it.
        if (width() < 601 && height() < 501) {
            ZQAnimatedQt::push_mode(1);
            // The slot is named by text, with the leading 1 that Qt's SLOT macro writes. The
            // compiler does not check it, so renaming details_closed means changing this string
            // too.
            ZQ_CHECK(ZQDEntryViewDlgQt::open_entry(m_zuvor, shown, true, ZQSlotQt(this, "1details_closed()"),
                                                   zq_top_page(this)));
        } else if (width() < 601) {
            beside->hide();
            below->show();
            ZQ_CHECK(ZQDEntryViewQt::open_entry(below, m_zuvor, shown, false));
        } else {
            below->hide();
            beside->show();
            ZQ_CHECK(ZQDEntryViewQt::open_entry(beside, m_zuvor, shown, false));
        }
    }
    for (ZQDEntryViewQt* view : {below, beside})
        if (view->isVisibleTo(this))
            ZQ_CHECK(view->do_update_display());
    return ZQErrC_ok;
}

void ZQDTransListQt::hide_details()
{
    m_ui->details1->hide();
    m_ui->details2->hide();
}

bool ZQDTransListQt::details_shown() const
{
    // isVisibleTo ignores whether the list's own parents are shown, so open details still count as
    // open while the page around them is hidden.
    return m_ui->details1->isVisibleTo(this) || m_ui->details2->isVisibleTo(this);
}

bool ZQDTransListQt::is_multi_select() const
{
    return m_ui->transactionList->mode() == 1;
}

// Looks only at the list, without asking whether the transaction still exists; first_selected does
// that.
bool ZQDTransListQt::has_selection() const
{
    const ZQIdList& selected = m_ui->transactionList->m_selected;
    return selected.size() > 0 && selected.at(0).m_id >= 0;
}

// In multi-select mode the ticked rows count and the highlighted one does not; otherwise it is the
// selection. Deleting goes by this, whereas editing and clearing always use the selection.
ZQIdList ZQDTransListQt::selected_ids() const
{
    const ZQTreeWidgetQt* list = m_ui->transactionList;
    return is_multi_select() ? list->m_ticked : list->m_selected;
}

void ZQDTransListQt::set_single_select()
{
    m_ui->transactionList->set_mode(0, TickColumn);
    emit do_update_toolbar();
    emit mode_changed();
}

void ZQDTransListQt::set_multi_select()
{
    m_ui->transactionList->set_mode(1, TickColumn);
    hide_details();
    emit do_update_toolbar();
    emit mode_changed();
}

void ZQDTransListQt::cancel_selection()
{
    if (is_multi_select())
        set_single_select();
    else
        m_ui->transactionList->clear_selection();
}

void ZQDTransListQt::scroll_to_end()
{
    QScrollBar* bar = m_ui->transactionList->verticalScrollBar();
    bar->setValue(bar->maximum());
}

int ZQDTransListQt::columns_width() const
{
    const ZQTreeWidgetQt* list = m_ui->transactionList;
    int sum = 0;
    // Leaves out the last column, the one-pixel filler, so the sum is the width of the columns
    // that carry something. item_selected measures the free room against it.
    for (int i = 0; i + 1 < list->columnCount(); ++i)
        if (!list->isColumnHidden(i))
            sum += list->columnWidth(i);
    return sum;
}

int ZQDTransListQt::add_select_buttons(ZQButtonBoxQt& bar)
{
    ZQ_CHECK(m_ui->transactionList->add_select_buttons(bar));
    return ZQErrC_ok;
}

// Deletes nothing itself: the answer goes to confirm_delete together with the ids, so the return
// value says nothing about what the user chose.
int ZQDTransListQt::ask_delete(const ZQIdList& ids)
{
    ZQMessageBoxQt::ask_question_ids(ids, this, &ZQDTransListQt::confirm_delete, ZQDTransViewQt::DeleteTitle,
                                     DeleteQuestion, ZQDEntryViewBaseQt::YesAnswer, ZQDEntryViewBaseQt::NoAnswer,
                                     window());
    return ZQErrC_ok;
}

// The action goes to whichever details view is open. With neither open nothing happens, and that
// counts as success.
int ZQDTransListQt::do_entry_action(int action)
{
    if (m_ui->details1->isVisibleTo(this))
        ZQ_CHECK(m_ui->details1->do_entry_action(action));
    else if (m_ui->details2->isVisibleTo(this))
        ZQ_CHECK(m_ui->details2->do_entry_action(action));
    return ZQErrC_ok;
}

void ZQDTransListQt::item_selected()
{
    bool shownOk = true;
    // Details open by themselves only when the list is much wider than its columns: with columns
    // of 500 in all, above a width of 900. Details that are already open follow the selection at
    // any width, even when the host asked to keep them closed.
    const bool wide = !m_keepDetailsClosed && width() > 1.8 * columns_width();
    if (wide || details_shown())
        shownOk = zq_show_failure([this] { return show_details(true); }, ZQ_HERE) < ZQSevSerious;
    if (shownOk) {
        emit do_update_toolbar();
        emit selection_changed();
    }
}

void ZQDTransListQt::do_mode_change()
{
    if (is_multi_select())
        hide_details();
}

// Returns false only on a serious failure. Details already open need no work here, as
// item_selected keeps them on the current row. After opening them the list is refilled, since they
// may have taken width from it.
bool ZQDTransListQt::display_details()
{
    if (details_shown())
        return true;
    if (zq_show_failure([this] { return show_details(true); }, ZQ_HERE) >= ZQSevSerious)
        return false;
    return zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) < ZQSevSerious;
}

void ZQDTransListQt::details_closed()
{
    // The selection has to go first: show_details then finds no transaction and hides both views,
    // where with a selection left it would open them again.
    m_ui->transactionList->clear_selection();
    if (zq_show_failure([this] { return show_details(true); }, ZQ_HERE) < ZQSevSerious)
        emit do_update_toolbar();
}

// An id that has gone meanwhile is not an error; no editor opens. As with the details dialog, the
// slot is given as text and must match the signature of editor_closed, including its int.
int ZQDTransListQt::open_editor(int id)
{
    if (!m_zuvor || !m_zuvor->finance_mgr().find_transaction(id))
        return ZQErrC_ok;
    // The list shows the edit once the editor has closed too.
    ZQ_CHECK(ZQDEntryEditQt::open_dialog(m_zuvor, id, false, ZQSlotQt(this, "1editor_closed(int)"), zq_top_page(this)));
    return ZQErrC_ok;
}

void ZQDTransListQt::transaction_edited(ZQId id)
{
    zq_show_failure([this, id] { return open_editor(id.m_id); }, ZQ_HERE);
    emit update_display_wanted();
}

void ZQDTransListQt::edit_selected()
{
    const int id = first_selected();
    if (id < 0)
        return;
    if (zq_show_failure([this, id] { return open_editor(id); }, ZQ_HERE) < ZQSevSerious)
        emit update_display_wanted();
}

void ZQDTransListQt::editor_closed(int)
{
    emit update_display_wanted();
}

void ZQDTransListQt::delete_item()
{
    const ZQIdList ids = selected_ids();
    zq_show_failure([this, ids] { return ask_delete(ids); }, ZQ_HERE);
}

void ZQDTransListQt::confirm_delete(std::string option, ZQIdList ids)
{
    if (option != ZQDEntryViewBaseQt::YesAnswer)
        return;
    if (zq_show_failure([this, ids] { return delete_transactions(ids); }, ZQ_HERE) < ZQSevSerious)
        emit update_display_wanted();
}

// Works through the ids one at a time. One that no longer exists is passed over, and one that may
// not be deleted has its reason shown and the rest go on. A serious failure ends the loop at once,
// with the deletions before it already done.
int ZQDTransListQt::delete_transactions(const ZQIdList& ids)
{
    if (!m_zuvor)
        return ZQErrC_ok;
    for (const ZQId& id : ids) {
        const ZQDTransaction* t = m_zuvor->finance_mgr().find_transaction(id.m_id);
        if (!t)
            continue;
        std::string reason;
        if (!t->can_delete(reason)) {
            ZQMessageBoxQt::show_message(ZQDTransViewQt::DeleteOperation, reason, window());
            continue;
        }
        const int failed = m_zuvor->delete_object(id.m_id, ZQDTransViewQt::DeleteOperation);
        if (error_severity(failed) >= ZQSevSerious)
            return failed;
    }
    return ZQErrC_ok;
}

void ZQDTransListQt::add_menu_items(QMenu& menu)
{
    const int id = first_selected();
    if (id < 0)
        return;
    // No null tests are needed, because an id of 0 or more from first_selected has just been found
    // in this same database.
    const ZQDTransaction* t = m_zuvor->finance_mgr().find_transaction(id);
    // Both sides are asked about m_id, so the entry appears if either the account or the budget
    // side can be cleared from this list. Clear and Un-Clear are tested separately and may both be
    // offered.
    if (t->can_clear_account_side(m_id) || t->can_clear_budget_side(m_id)) {
        QAction* clear = menu.addAction(QIcon(":/ZQZuvorImages/images/32/Clear.png"), ClearMenuText);
        connect(clear, &QAction::triggered, this, &ZQDTransListQt::clear_selected);
    }
    if (t->can_unclear_account_side(m_id) || t->can_unclear_budget_side(m_id)) {
        QAction* unclear = menu.addAction(QIcon(":/ZQZuvorImages/images/32/Unclear.png"), UnclearMenuText);
        connect(unclear, &QAction::triggered, this, &ZQDTransListQt::unclear_selected);
    }
}

// Applies the action to the selected transactions for the side that m_id stands for, marks each
// one modified, and then writes the session under the name of the operation. The marking has to
// come before the write, so that the write finds the changes.
int ZQDTransListQt::change_sides(int action)
{
    if (!m_zuvor)
        return ZQErrC_ok;
    const ZQIdList ids = m_ui->transactionList->m_selected;
    ZQ_CHECK(ZQFinanceData::apply_action(*m_zuvor, action, ids, m_id));
    for (const ZQId& id : ids)
        if (ZQDTransaction* changed = m_zuvor->finance_mgr().find_transaction(id.m_id))
            changed->mark_modified(ZQ_HERE, true);
    // Any action other than ActionClear is written under the Un-Clear name, so a third kind of
    // action would need its own case here.
    ZQ_CHECK(m_zuvor->write_session(action == ZQFinanceData::ActionClear ? ZQDTransViewQt::ClearOperation
                                                                         : ZQDTransViewQt::UnclearOperation));
    return ZQErrC_ok;
}

void ZQDTransListQt::clear_selected()
{
    if (zq_show_failure([this] { return change_sides(ZQFinanceData::ActionClear); }, ZQ_HERE) < ZQSevSerious)
        emit update_display_wanted();
}

void ZQDTransListQt::unclear_selected()
{
    if (zq_show_failure([this] { return change_sides(ZQFinanceData::ActionUnclear); }, ZQ_HERE) < ZQSevSerious)
        emit update_display_wanted();
}

} // namespace ZQTarvel
