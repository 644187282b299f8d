/*
 * Carries the home page choices between the calorie manager and a form. do_update_display fills
 * the widgets from the manager, and write_values takes all of them back. apply_settings and
 * graph_ticked both go through write_values and then commit the session; only graph_ticked also
 * picks the main target. Without a zuvor these three do nothing.
 */
#include "LibZuvor/qt/cal/ZQDCalSettingsQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "ui_ZQDCalSettingsQt.h"

#include <cstdlib>
#include <string>

namespace ZQTarvel {

const char* const ZQDCalSettingsQt::Operation = "Home Settings";

namespace {

// Text that is no number counts 0, as an empty field does.
int field_number(const QLineEdit* field)
{
    // atoi reads up to the first character that does not fit a number: "12 days" gives 12 and
    // "abc" gives 0.
    return std::atoi(field->text().trimmed().toStdString().c_str());
}

} // namespace

ZQDCalSettingsQt::ZQDCalSettingsQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQSettingsFormQt(parent), m_ui(new Ui::ZQDCalSettingsQt), m_zuvor(zuvor)
{
    m_ui->setupUi(this);
    for (ZQTreeWidgetQt* list : {m_ui->targetList, m_ui->graphList}) {
        list->set_mode(2, 0);
        list->m_colSpec.set_mode(1);
    }
    m_ui->daysField->set_select_on_focus(true);
    connect(m_ui->graphList, &ZQTreeWidgetQt::tick_changed, this, &ZQDCalSettingsQt::graph_ticked);
}

ZQDCalSettingsQt::~ZQDCalSettingsQt() {}

std::ostream& ZQDCalSettingsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("HomeSettingsQt", stream, indent);
    ZQSettingsFormQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDCalSettingsQt::do_update_display()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    const ZQCalMgr& mgr = m_zuvor->cal_mgr();
    ZQPtrArray<ZQDCalTarget> sorted;
    mgr.sorted_targets(sorted);
    const int mainId = mgr.main_home();
    ZQTreeWidgetQt* home = m_ui->targetList;
    ZQTreeWidgetQt* graph = m_ui->graphList;
    // The ticks are rebuilt in the sorted order of the targets, so the order in which rows were
    // ticked does not outlive a refill. Which target is the main one is kept by the manager.
    home->m_ticked.clear();
    graph->m_ticked.clear();
    ZQ_CHECK(home->begin_refill());
    ZQ_CHECK(graph->begin_refill());
    for (int i = 0; i < sorted.count(); ++i) {
        const ZQDCalTarget* t = sorted.get(i);
        if (!t)
            continue;
        const ZQId id = t->make_id(-1);
        if (t->show_home())
            home->m_ticked.add(id);
        if (t->show_graph())
            graph->m_ticked.add(id);
        home->add_item(id, t->name());
        // With a mainId of 4, the target of id 4 named "Protein" is listed as "*Protein" here and
        // stays plain in the home list.
        graph->add_item(id, (t->id() == mainId ? "*" : "") + t->name());
    }
    ZQ_CHECK(home->end_refill());
    ZQ_CHECK(graph->end_refill());
    zq_line_edit_set_text(m_ui->daysField, std::to_string(mgr.home_days()), ZQLineSet::BlockSignals);
    m_ui->goalCheck->setChecked(mgr.target_goals());
    zq_line_edit_set_text(m_ui->suggestField, std::to_string(mgr.suggest_count()), ZQLineSet::BlockSignals);
    return ZQErrC_ok;
}

void ZQDCalSettingsQt::write_values()
{
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    const ZQIdList& home = m_ui->targetList->m_ticked;
    const ZQIdList& graph = m_ui->graphList->m_ticked;
    // An id missing from a tick list clears that flag, so the lists must have been filled before
    // this runs. Targets in state 'D' keep the flags they have.
    for (int i = 0; i < mgr.target_count(); ++i)
        if (ZQDCalTarget* t = mgr.target_at(i); t && t->state() != 'D') {
            t->set_show_home(home.contains_id(t->id()));
            t->set_show_graph(graph.contains_id(t->id()));
        }
    mgr.set_home_days(field_number(m_ui->daysField));
    mgr.set_target_goals(m_ui->goalCheck->isChecked());
    mgr.set_suggest_count(field_number(m_ui->suggestField));
}

int ZQDCalSettingsQt::apply_settings()
{
    if (!m_zuvor)
        return ZQErrC_ok;
    write_values();
    ZQ_CHECK(m_zuvor->write_session(Operation));
    return ZQErrC_ok;
}

void ZQDCalSettingsQt::graph_ticked()
{
    if (!m_zuvor)
        return;
    // The last ticked row is the main one: ticking appends its id.
    const ZQIdList& graph = m_ui->graphList->m_ticked;
    // Ticked ids 7, 3, 9 make 9 the main target; with nothing ticked it is -1.
    const int mainId = graph.size() > 0 ? graph.at(graph.size() - 1).m_id : -1;
    if (zq_show_failure(
            [&] {
                // The whole form goes in with the tick, so days or suggestions typed but not yet
                // applied are committed too. Refilling first would overwrite them with the stored
                // values.
                write_values();
                m_zuvor->cal_mgr().set_main_home(mainId);
                return m_zuvor->write_session(Operation);
            },
            ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

} // namespace ZQTarvel
