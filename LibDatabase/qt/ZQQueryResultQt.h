#pragma once
// A query's result shown as a table: the widget is the result itself, which
// its owner fills and then shows with refresh_table. It reports the rows the
// user selects and the main objects behind them, selects rows for given
// object ids and writes the table as CSV.
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class ZQQueryResultQt;
}

namespace ZQTarvel {

class ZQTableWidgetQt;

class ZQQueryResultQt : public QWidget, public ZQQueryResult
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_export( string )" find the slot.
    using string = std::string;
    // Both bases have a resize; a widget is resized as a widget.
    using QWidget::resize;

    explicit ZQQueryResultQt(QWidget* parent = nullptr);
    ~ZQQueryResultQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] int refresh_table();
    // The rows whose main object is one of the ids become the selection;
    // the table shows it at the next refresh_table.
    void select_ids(const ZQIdList& ids);
    // An empty path asks for the file (the answer reaches confirm_export).
    [[nodiscard]] int export_csv(const std::string& path);

    const ZQIdList& selected_object_ids() const { return m_idSelected; }
    const ZQIdList& selected_row_ids() const { return m_rowSelected; }
    ZQTableWidgetQt* table() const;

Q_SIGNALS:
    void idSelected(ZQId id);
    void rowSelected(int row);
    void idsSelected(ZQIdList selected);

public Q_SLOTS:
    void confirm_export(string fileName);
    void on_table_itemSelectionChanged();

private:
    std::unique_ptr<Ui::ZQQueryResultQt> m_ui;
    // Ids whose id number is a row index of the result.
    ZQIdList m_rowSelected;
    // The main object of each selected row that has objects behind it.
    ZQIdList m_idSelected;
};

} // namespace ZQTarvel
