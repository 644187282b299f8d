#pragma once
// "Edit Query": the name and text of one stored query. The name goes into the
// query as it is typed (a cancelled edit takes it back); OK compiles the text
// first. The opener learns the outcome through finished_closing(int): the
// query's id after OK, -1 after Cancel.
#include "LibDatabase/qt/ZQDefinitionEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQQueryEditQt;
}

namespace ZQTarvel {

class ZQQuery;

class ZQQueryEditQt : public ZQDefinitionEditQt
{
    Q_OBJECT
public:
    // Query id >= 0 edits it; otherwise a new query, or a copy of the source
    // ("Copy" appended to its name) when the source id is >= 0.
    [[nodiscard]] static int open_dialog(ZQDatabase* database, int queryId, int sourceId, ZQSlotQt receiver,
                                         QWidget* parent);

    ZQQueryEditQt(ZQDatabase* database, ZQQuery* query, QWidget* parent);
    ~ZQQueryEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

public Q_SLOTS:
    void on_queryNameField_textChanged(QString text);
    void on_queryDetails_textChanged();
    void ok_pressed() override;
    void cancel_pressed() override;
    void cancel_confirmed(string option);
    void build_pressed() override;
    void build_close_pressed() override;
    void edit_pressed() override;

protected:
    std::string stored_text() const override;
    void store_text(const std::string& text) override;
    [[nodiscard]] int build_stored(int* errorLine) override;

private:
    std::unique_ptr<Ui::ZQQueryEditQt> m_ui;
    ZQQuery* m_query = nullptr;
};

} // namespace ZQTarvel
