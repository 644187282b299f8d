#pragma once
// The row options of a list (delete, edit and an ellipsis for more). On the
// desktop they become the list's context menu; the strip of buttons that a
// touch platform slides out at the end of a row is built but never shown.
#include <QPoint>
#include <QWidget>
#include <memory>
#include <ostream>

class QMenu;

namespace Ui {
class ZQListMenuQt;
}

namespace ZQTarvel {

class ZQListMenuQt : public QWidget
{
    Q_OBJECT
public:
    // No parent: the owning list keeps it.
    ZQListMenuQt();
    ~ZQListMenuQt() override;
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set_options(bool deleteOption, bool editOption, bool ellipsisOption);
    bool has_options() const { return m_delete || m_edit || m_ellipsis; }
    // Runs the menu at the widget's point; the chosen entry acts before this
    // returns. Nothing runs while every option is off.
    int show_context_menu(QWidget* widget, const QPoint& point);

Q_SIGNALS:
    void delete_selected();
    void edit_selected();
    void ellipsis_selected();
    // Before the menu runs, so that the owner can add its own entries.
    void menu_item(QMenu& menu);

public Q_SLOTS:
    void delete_pressed();
    void edit_pressed();
    void ellipsis_pressed();

private:
    std::unique_ptr<Ui::ZQListMenuQt> m_ui;
    bool m_delete = false;
    bool m_edit = false;
    bool m_ellipsis = false;
    // Touch strip only: the frames of unused options go at its first showing.
    bool m_firstLayout = true;
};

} // namespace ZQTarvel
