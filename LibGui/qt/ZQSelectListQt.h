#pragma once
// The tick list of the screens that pick several objects: a tree in tick
// mode, column 0 the tick, column 1 the choice. A choice ticked here is held
// as its id number alone, so it ticks every row of that number.
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <vector>

namespace ZQTarvel {

class ZQSelectListQt : public ZQTreeWidgetQt
{
    Q_OBJECT
public:
    explicit ZQSelectListQt(QWidget* parent = nullptr);

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Between begin_refill and end_refill, in the order shown.
    void add_choice(const ZQId& id, const std::string& text, bool ticked);
    void set_ticked(const std::vector<int>& numbers);
};

} // namespace ZQTarvel
