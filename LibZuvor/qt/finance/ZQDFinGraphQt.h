#pragma once
// The chart panel of the finance screens: rows of a totals table drawn over
// its columns, folding to a thin strip with its one button. Whether panels
// are folded is one user setting that every panel shares.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibObject/object/ZQIdList.h"

#include <QPointer>

#include <memory>

class QGraphicsView;

namespace Ui {
class ZQDFinGraphQt;
}

namespace ZQTarvel {

class ZQGraphQt;
class ZQTable;

class ZQDFinGraphQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    static const char* const GraphParamKey; // "GraphParam": "0" folded, "1" open
    static const char* const OpenIcon;      // ":/LibGui/images/16/Close.png"
    static const char* const FoldedIcon;    // ":/LibGui/images/16/Graph.png"
    static constexpr int FoldedHeight = 25;
    static constexpr int OpenHeight = 10000;

    explicit ZQDFinGraphQt(QWidget* parent = nullptr);
    ~ZQDFinGraphQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The rows are row indexes of the table. A stored "0" folds the panel;
    // only the button opens it again.
    [[nodiscard]] int show_rows(const ZQTable& table, const ZQIdList& rows);
    bool is_folded() const;
    ZQGraphQt* scene() const { return m_scene.get(); }

public Q_SLOTS:
    void graph_pressed();

private:
    void fold();
    void unfold();

    // Made before the form and gone before the page base.
    std::unique_ptr<ZQGraphQt> m_scene;
    std::unique_ptr<Ui::ZQDFinGraphQt> m_ui;
    // A host may take the view away; the panel then draws nothing.
    QPointer<QGraphicsView> m_view;
};

} // namespace ZQTarvel
