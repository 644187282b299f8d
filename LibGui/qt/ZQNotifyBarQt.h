#pragma once
// The thin strip of the main window that lists the current notifications: a
// warning picture, a list and an expand button. The notification list fills
// the list; the bar only sizes itself to it: the first row collapsed, all rows
// up to half its window's height expanded, hidden without rows.
#include <QWidget>
#include <memory>
#include <ostream>

namespace Ui {
class ZQNotifyBarQt;
}

class QPushButton;

namespace ZQTarvel {

class ZQTreeWidgetQt;

class ZQNotifyBarQt : public QWidget
{
    Q_OBJECT
public:
    static constexpr char GrowPicture[] = ":/LibGui/images/32/Grow.png";
    static constexpr char CollapsePicture[] = ":/LibGui/images/32/Collapse.png";

    explicit ZQNotifyBarQt(QWidget* parent = nullptr);
    ~ZQNotifyBarQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZQTreeWidgetQt* list_widget() const;
    QPushButton* expand_button() const;
    bool is_expanded() const { return m_expanded; }

public Q_SLOTS:
    void update_display();
    // The expand button: shows all rows or the first again.
    void collapsed();

protected:
    // Draws the style sheet's background, which a plain QWidget subclass skips.
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Ui::ZQNotifyBarQt> m_ui;
    bool m_expanded = false;
};

} // namespace ZQTarvel
