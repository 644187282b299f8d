#pragma once
// "Edit Object Spec": the name and definition text of one object spec. OK
// builds the text first; a new name is written into the references of the
// other specs before the spec takes it. The opener learns the outcome through
// finished_closing(int): the spec's id after OK, -1 after Cancel.
#include "LibDatabase/qt/ZQDefinitionEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQSpecEditQt;
}

namespace ZQTarvel {

class ZQObjectSpec;

class ZQSpecEditQt : public ZQDefinitionEditQt
{
    Q_OBJECT
public:
    // Spec id >= 0 edits it; otherwise a new spec, or a copy of the source
    // ("Copy" appended to its name) when the source id is >= 0.
    [[nodiscard]] static int open_dialog(ZQDatabase* database, int specId, int sourceId, ZQSlotQt receiver,
                                         QWidget* parent);

    ZQSpecEditQt(ZQDatabase* database, ZQObjectSpec* spec, QWidget* parent);
    ~ZQSpecEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

public Q_SLOTS:
    void on_specNameField_textChanged(QString text);
    void on_specDetails_textChanged();
    void ok_pressed() override;
    void cancel_pressed() override;
    void confirm_cancel(string option);
    void build_pressed() override;
    void build_close_pressed() override;
    void edit_pressed() override;

protected:
    std::string stored_text() const override;
    void store_text(const std::string& text) override;
    [[nodiscard]] int build_stored(int* errorLine) override;
    // The restored copy holds the text only: the spec is built from it again.
    [[nodiscard]] int restore_after_cancel() override;

private:
    std::unique_ptr<Ui::ZQSpecEditQt> m_ui;
    ZQObjectSpec* m_spec = nullptr;
    std::string m_name;
};

} // namespace ZQTarvel
