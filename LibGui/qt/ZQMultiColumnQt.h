#pragma once
// A container that puts its items side by side while it is at least the
// item count times the item width wide, and stacks them below that. The
// caller gives it a layout and the items; a width of 0 or less leaves the
// layout as it is.
#include <QWidget>
#include <ostream>

namespace ZQTarvel {

class ZQMultiColumnQt : public QWidget
{
    Q_OBJECT
public:
    explicit ZQMultiColumnQt(QWidget* parent = nullptr);
    ~ZQMultiColumnQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Lays the items out for the present width at once, then at every resize.
    void set_item_width(int width);

Q_SIGNALS:
    void layout_changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Spacing, margins and stretch of the old layout are not carried over.
    void arrange();

    int m_itemWidth = 0;
};

} // namespace ZQTarvel
