#pragma once
// "Global Scripts": the script list around the database object of the open
// data file, so that its user scripts are the file's own scripts and its
// system scripts those of the database object's spec.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>

namespace Ui {
class ZQGlobalScriptQt;
}

namespace ZQTarvel {

class ZQDatabase;
class ZQScriptListQt;

class ZQGlobalScriptQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // Modal: returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(ZQDatabase* database, QWidget* parent);

    explicit ZQGlobalScriptQt(QWidget* parent);
    ~ZQGlobalScriptQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int set_database(ZQDatabase* database);

public Q_SLOTS:
    void close_pressed();

private:
    std::unique_ptr<Ui::ZQGlobalScriptQt> m_ui;
};

} // namespace ZQTarvel
