#pragma once
// The list of the zuvor's CSV import templates. For now it only takes what
// it is opened with and reports how it was closed.
#include "qt/ZQDialogQt.h"

#include <string>

namespace ZQTarvel {

class Zuvor;
class ZuvorDisplay;

class ImportListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    ImportListQt(Zuvor* db, ZuvorDisplay* display, const std::string& fileName, QWidget* parent);
    ~ImportListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    static int open_dialog(Zuvor* db, ZuvorDisplay* display, const std::string& fileName, QWidget* parent);

    const std::string& file_name() const { return m_fileName; }

private:
    Zuvor* m_db;
    ZuvorDisplay* m_display;
    std::string m_fileName;
};

} // namespace ZQTarvel
