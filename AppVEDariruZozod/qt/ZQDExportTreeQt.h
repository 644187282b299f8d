#pragma once
// Asks for the file and the depth of a CSV export of entries, then writes
// the given entries with their descendants. The entries are those given at
// opening, whatever the selection does meanwhile; the database is only read.
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDExportTreeQt;
}

namespace ZQTarvel {

class Zuvor;
class ZQLineEditQt;

class ZQDExportTreeQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1browse_complete( string )" find the slot.
    using string = std::string;

    ZQDExportTreeQt(Zuvor* db, const std::string& fileName, int depth, const ZQIdList& ids, QWidget* parent);
    ~ZQDExportTreeQt() override;

    // Modal: returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(Zuvor* db, const std::string& fileName, int depth, const ZQIdList& ids,
                                         QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;

    const ZQIdList& ids() const { return m_ids; }
    ZQLineEditQt* file_field() const;
    ZQLineEditQt* depth_field() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void start_browse();
    void browse_complete(string fileName);

private:
    std::unique_ptr<Ui::ZQDExportTreeQt> m_ui;
    Zuvor* m_db;
    ZQIdList m_ids;
};

} // namespace ZQTarvel
