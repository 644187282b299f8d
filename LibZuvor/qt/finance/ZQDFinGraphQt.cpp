/*
 * Draws chosen table rows as a chart and folds that chart away under one button. show_rows draws
 * into a scene owned here, then applies the stored folding setting; a button press flips the
 * folding and stores the new state for later calls. Whether the panel is folded is read from the
 * view's visibility, not kept in a field of its own.
 */
#include "LibZuvor/qt/finance/ZQDFinGraphQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/base/ZQTable.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "ui_ZQDFinGraphQt.h"

#include <QGraphicsView>
#include <QIcon>

namespace ZQTarvel {

const char* const ZQDFinGraphQt::GraphParamKey = "GraphParam";
const char* const ZQDFinGraphQt::OpenIcon = ":/LibGui/images/16/Close.png";
const char* const ZQDFinGraphQt::FoldedIcon = ":/LibGui/images/16/Graph.png";

ZQDFinGraphQt::ZQDFinGraphQt(QWidget* parent) : ZQWidgetQt(parent), m_scene(new ZQGraphQt), m_ui(new Ui::ZQDFinGraphQt)
{
    m_ui->setupUi(this);
    m_view = m_ui->graph;
    m_scene->set_view(m_view);
    connect(m_ui->graphButton, &QPushButton::clicked, this, &ZQDFinGraphQt::graph_pressed);
}

ZQDFinGraphQt::~ZQDFinGraphQt()
{
    // The view lets go of the scene before the scene goes.
    if (m_view)
        m_view->setScene(nullptr);
    m_scene.reset();
}

std::ostream& ZQDFinGraphQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("GraphQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// isVisibleTo asks whether the view would show if the panel did, so a panel not yet on screen does
// not count as folded.
bool ZQDFinGraphQt::is_folded() const
{
    return !m_view || !m_view->isVisibleTo(this);
}

int ZQDFinGraphQt::show_rows(const ZQTable& table, const ZQIdList& rows)
{
    if (!m_view)
        return ZQErrC_ok;
    m_scene->set_view(m_view);
    // Money on the value axis, one scale for every row, zero in range.
    ZQ_CHECK(m_scene->draw_table_chart(table, rows, true, 0, 1));
    const std::string stored = ZQParam::instance()->get_system(GraphParamKey, std::string());
    if (!text_to_bool(stored, true))
        fold();
    return ZQErrC_ok;
}

void ZQDFinGraphQt::fold()
{
    if (m_view)
        m_view->hide();
    m_ui->graphButton->setIcon(QIcon(FoldedIcon));
    setMaximumHeight(FoldedHeight);
}

void ZQDFinGraphQt::unfold()
{
    if (m_view)
        m_view->show();
    m_ui->graphButton->setIcon(QIcon(OpenIcon));
    setMaximumHeight(OpenHeight);
}

void ZQDFinGraphQt::graph_pressed()
{
    // Taken before the switch, because fold and unfold change what is_folded answers. With the
    // view gone this is false, so a press unfolds and stores "1".
    const bool folding = !is_folded();
    if (folding)
        fold();
    else
        unfold();
    zq_show_failure([folding] { return ZQParam::instance()->set_system(GraphParamKey, folding ? "0" : "1"); }, ZQ_HERE);
}

} // namespace ZQTarvel
