#pragma once
// The planner's manual plan dialog for a set of entries. For now it only
// takes what it is opened with and reports how it was closed.
#include "date/ZQDate.h"
#include "object/ZQIdList.h"
#include "qt/ZQDialogQt.h"

namespace ZQTarvel {

class Zuvor;

class PlanQt : public ZQDialogQt
{
    Q_OBJECT
public:
    PlanQt(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent);
    ~PlanQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    static int open_dialog(Zuvor* db, const ZQIdList& ids, int user, const ZQDate& date, QWidget* parent);

    const ZQIdList& entry_ids() const { return m_ids; }
    int user() const { return m_user; }
    const ZQDate& date() const { return m_date; }

private:
    Zuvor* m_db;
    ZQIdList m_ids;
    int m_user;
    ZQDate m_date;
};

} // namespace ZQTarvel
