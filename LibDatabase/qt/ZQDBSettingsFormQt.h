#pragma once
// The data-file page of the preferences dialog: automatic saving, how many
// snapshots to keep, taking and restoring one, cleaning the file, the error
// log, the file's name, the quick-notes URL and which files open at start-up.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDBSettingsFormQt;
}

namespace ZQTarvel {

class ZQDatabase;
class ZQDBManagerQt;
class ZQSettingsQt;

class ZQDBSettingsFormQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    using string = std::string;

    explicit ZQDBSettingsFormQt(QWidget* parent);
    ~ZQDBSettingsFormQt() override;

    // Adds this page for the data file to the preferences dialog, and the cloud page when asked.
    [[nodiscard]] static int add_settings_pages(ZQSettingsQt* dialog, ZQDatabase* database, ZQDBManagerQt* manager,
                                                bool withCloud = false);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    int apply_settings() override;

    void set_database(ZQDatabase* database) { m_database = database; }

public Q_SLOTS:
    void on_takeSnapshotButton_pressed();
    void on_restoreSnapshotButton_pressed();
    void restore_selected(string fileName);
    void clean_pressed();
    // The question box also hands back the id it was asked for (none here).
    void confirm_clean(string option, ZQId id = ZQId());
    void save_session();
    void show_error_log();

private:
    std::unique_ptr<Ui::ZQDBSettingsFormQt> m_ui;
    ZQDatabase* m_database = nullptr;
};

} // namespace ZQTarvel
