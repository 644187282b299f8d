#pragma once
// Asks for one serve of a food: its name, size and units, from a list of
// common serves or typed. The chosen serve, with its weight in grams (a
// volume through the food's specific gravity), is kept for the whole
// program until the next opening; callers read it after a result of
// ZQErrC_ok. No stored object changes.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

class QTreeWidgetItem;

namespace Ui {
class ZQDServeSizeQt;
}

namespace ZQTarvel {

class ZQSlotQt;

class ZQDServeSizeQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQDServeSizeQt(QWidget* parent);
    ~ZQDServeSizeQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The receiver gets finished_closing: ZQErrC_ok, or ZQErrC_okCancel.
    [[nodiscard]] static int open_dialog(double size, const std::string& name, int units, double specificGravity,
                                         const ZQSlotQt& receiver, QWidget* parent);

    [[nodiscard]] int do_update_display() override;
    int save_changes(bool closing) override;

    static const std::string& serving_name() { return s_servingName; }
    static double serving() { return s_serving; }
    static int units() { return s_units; }
    static double weight() { return s_weight; }

public Q_SLOTS:
    void on_serveList_itemClicked(QTreeWidgetItem* item, int column);
    void ok_pressed();
    void cancel_pressed();

private:
    void init_dialog();

    static double s_weight;
    static double s_serving;
    static std::string s_servingName;
    static int s_units;

    std::unique_ptr<Ui::ZQDServeSizeQt> m_ui;
    double m_specificGravity = 0;
};

} // namespace ZQTarvel
