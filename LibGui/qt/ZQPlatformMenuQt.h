#pragma once
// The cut, copy, paste and select-all strip that every gesture handler owns
// for its text controls. Only a touch platform shows it; here it stays hidden.
#include "LibCore/ptrarray/ZQFlags.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <ostream>

namespace Ui {
class ZQPlatformMenuQt;
}

namespace ZQTarvel {

// Which of the edit actions the menu offers.
enum class ZQOffer { Cut = 1, Copy = 2, SelectAll = 4, Paste = 8 };
ZQ_FLAGS(ZQOffer)

class ZQPlatformMenuQt : public QWidget
{
    Q_OBJECT
public:
    ZQPlatformMenuQt(bool editable, QWidget* parent);
    ~ZQPlatformMenuQt() override;
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    bool editable() const { return m_editable; }
    // Offers Copy and Cut only for a selection, Cut and Paste only when
    // editable, Select All always; kept inside the window.
    void show_menu(const QPoint& point, bool hasSelection);

Q_SIGNALS:
    void cut_selected();
    void copy_selected();
    void paste_selected();
    void select_all_selected();

public Q_SLOTS:
    void cut_pressed();
    void copy_pressed();
    void paste_pressed();
    void selectAll_pressed();

private:
    void offer(ZQFlags<ZQOffer> offered);
    void keep_inside_window(QPoint point);

    std::unique_ptr<Ui::ZQPlatformMenuQt> m_ui;
    bool m_editable;
};

} // namespace ZQTarvel
