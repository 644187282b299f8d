#pragma once
// The cut, copy, paste and select-all strip that every gesture handler owns
// for its text controls. Only a touch platform shows it; here it stays hidden.
#include <QPoint>
#include <QWidget>
#include <memory>
#include <ostream>

namespace Ui {
class ZQPlatformMenuQt;
}

namespace ZQTarvel {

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
    void offer(bool cut, bool copy, bool selectAll, bool paste);
    void keep_inside_window(QPoint point);

    std::unique_ptr<Ui::ZQPlatformMenuQt> m_ui;
    bool m_editable;
};

} // namespace ZQTarvel
