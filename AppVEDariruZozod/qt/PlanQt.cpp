#include "qt/PlanQt.h"

#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"
#include "qt/ZQButtonBoxQt.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ZQTarvel {

PlanQt::PlanQt(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent)
    : ZQDialogQt(parent), m_db(db), m_ids(ids), m_user(user), m_date(date)
{
    setObjectName("PlanQt");
    setWindowTitle("Plan Time");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString("Plan %1 entries.").arg(m_ids.size()), this));
    auto* bar = new ZQButtonBoxQt(this);
    bar->setObjectName("buttonBox");
    bar->add_ok_cancel(this, &ZQDialogQt::accept_dialog, this, &ZQDialogQt::reject_dialog);
    layout->addWidget(bar);
    connect(this, &ZQDialogQt::accept_dialog, this, [this] { close_dialog(ZQErrC_ok); });
    connect(this, &ZQDialogQt::reject_dialog, this, [this] { close_dialog(ZQErrC_okCancel); });
}

PlanQt::~PlanQt() {}

std::ostream& PlanQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PlanQt", stream, indent);
    m_ids.dump(d.section("m_ids"), indent + 1);
    d.add_value("m_user", m_user);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int PlanQt::open_dialog(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent)
{
    ZQ_CHECK(ZQDialogQt::open_dialog(new PlanQt(db, ids, user, date, parent)));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
