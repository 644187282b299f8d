/*
 * Keeps a query result, the table showing it and two selection lists together. m_rowSelected holds
 * row indexes as ids of the form (row, -1, -1), m_idSelected the first object id behind the rows.
 * select_ids goes from objects to rows and shows nothing until refresh_table, while a selection
 * made in the table rebuilds both lists and is then announced by signals. The CSV export writes at
 * once to a given path, or from confirm_export once a file was chosen.
 */
#include "LibDatabase/qt/ZQQueryResultQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"

#include "ui_ZQQueryResultQt.h"

#include <QHeaderView>

namespace ZQTarvel {

namespace {

void add_exact(ZQIdList& list, const ZQId& id)
{
    // ZQIdList::add reads a negative part as "any"; these lists want equal entries only once.
    if (list.index_of(id) < 0)
        list.append(id);
}

} // namespace

ZQQueryResultQt::ZQQueryResultQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQQueryResultQt)
{
    m_ui->setupUi(this);
    m_ui->table->m_colSpec.set_mode(1);
    set_use_row_headers(false);
    m_rowSelected.clear();
    m_idSelected.clear();
}

ZQQueryResultQt::~ZQQueryResultQt()
{
    m_rowSelected.clear();
    m_idSelected.clear();
    (void)clear_contents(); // A destructor has no caller to tell.
}

std::ostream& ZQQueryResultQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQQueryResultQt", stream, indent);
    m_rowSelected.dump(d.section("m_rowSelected"), indent + 1);
    m_idSelected.dump(d.section("m_idSelected"), indent + 1);
    ZQQueryResult::dump(d.section("Base Class"), indent + 1);
    return stream;
}

ZQTableWidgetQt* ZQQueryResultQt::table() const
{
    return m_ui->table;
}

int ZQQueryResultQt::refresh_table()
{
    // fill selects every cell of the rows named (row index, -1, -1) and fits the columns.
    const int status =
        zq_guarded([this] { return m_ui->table->fill(*this, m_rowSelected, ZQCell::ReadOnly | ZQCell::Selectable); });
    // Rows without headers would show an empty strip beside the cells.
    m_ui->table->verticalHeader()->setVisible(use_row_headers());
    // Returned last, so the header follows use_row_headers even when the fill failed.
    return zq_with_context(status, ZQ_HERE);
}

void ZQQueryResultQt::select_ids(const ZQIdList& ids)
{
    m_rowSelected.clear();
    // Assigned without a clear before it: ids may be the very list that selected_object_ids
    // returns, and clearing that would empty the argument. Ids that match no row stay in the list.
    m_idSelected = ids;
    for (const ZQId& id : ids) {
        for (int r = 0; r < row_id_count(); ++r) {
            const ZQQueryId* rowIds = row_ids(r);
            // Compares the first id of a row alone, so an object further along in a row does not
            // select it. Rows are listed in the order of the ids: with first ids 4, 7, 7 in rows 0
            // to 2, asking for 7 and then 4 gives rows 1, 2, 0.
            if (rowIds && rowIds->count() > 0 && rowIds->id_at(0) == id)
                add_exact(m_rowSelected, ZQId(r, -1, -1));
        }
    }
}

void ZQQueryResultQt::on_table_itemSelectionChanged()
{
    m_idSelected.clear();
    m_rowSelected.clear();
    const QList<QTableWidgetItem*> items = m_ui->table->selectedItems();
    // An emptied selection leaves both lists empty and emits no signal.
    if (items.isEmpty())
        return;
    // There is one item per selected cell. Rows 2 and 5 with three columns give six items but two
    // row entries, and if both rows stand for the same object there is one object id, so positions
    // in the two lists need not match.
    for (const QTableWidgetItem* item : items) {
        const int row = ZQTableWidgetQt::item_id(item).m_id;
        add_exact(m_rowSelected, ZQId(row, -1, -1));
        const ZQQueryId* rowIds = row_ids(row);
        if (rowIds && rowIds->count() > 0)
            add_exact(m_idSelected, rowIds->id_at(0));
    }
    if (m_idSelected.size() > 0)
        emit idSelected(m_idSelected.at(0));
    if (m_rowSelected.size() > 0)
        emit rowSelected(m_rowSelected.at(0).m_id);
    // Sent even with an empty list, as when the selected rows have no objects behind them.
    emit idsSelected(m_idSelected);
}

// With an empty path the status tells how the file dialog fared, not whether a file was written;
// confirm_export shows a failed write itself.
int ZQQueryResultQt::export_csv(const std::string& path)
{
    if (!path.empty())
        return zq_with_context(zq_guarded([&] { return write_file(path); }), ZQ_HERE);
    const int status = ZQFileSelectQt::select_save_file("Export Query as CSV File",
                                                        ZQApplication::instance()->documents_dir(), "*.csv", false,
                                                        ZQSlotQt(this, "1confirm_export(string)"), this);
    return zq_with_context(status, ZQ_HERE);
}

void ZQQueryResultQt::confirm_export(string fileName)
{
    if (fileName.empty())
        return;
    error_show(zq_guarded([&] { return zq_with_context(write_file(fileName), ZQ_HERE); }), ZQSevSerious);
}

} // namespace ZQTarvel
