#include "qt/ImportListQt.h"

#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"
#include "qt/ZQButtonBoxQt.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ZQTarvel {

ImportListQt::ImportListQt(Zuvor* db, ZuvorDisplay* display, const std::string& fileName, QWidget* parent)
    : ZQDialogQt(parent), m_db(db), m_display(display), m_fileName(fileName)
{
    setObjectName("ImportListQt");
    setWindowTitle("Import Tasks");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Import tasks from a CSV file.", this));
    auto* bar = new ZQButtonBoxQt(this);
    bar->setObjectName("buttonBox");
    bar->add_ok_cancel(this, &ZQDialogQt::accept_dialog, this, &ZQDialogQt::reject_dialog);
    layout->addWidget(bar);
    connect(this, &ZQDialogQt::accept_dialog, this, [this] { close_dialog(ZQErrC_ok); });
    connect(this, &ZQDialogQt::reject_dialog, this, [this] { close_dialog(ZQErrC_okCancel); });
}

ImportListQt::~ImportListQt() {}

std::ostream& ImportListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ImportListQt", stream, indent);
    d.add("m_fileName", m_fileName);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ImportListQt::open_dialog(Zuvor* db, ZuvorDisplay* display, const std::string& fileName, QWidget* parent)
{
    ZQ_CHECK(ZQDialogQt::open_dialog(new ImportListQt(db, display, fileName, parent)));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
