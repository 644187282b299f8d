#pragma once
// The base of every page of the preferences dialog. A page edits its own part
// of the configuration and keeps it to itself until the dialog's Ok asks it
// to apply the changes.
#include "LibGui/qt/ZQDialogQt.h"

namespace ZQTarvel {

class ZQSettingsFormQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQSettingsFormQt(QWidget* parent = nullptr);
    ~ZQSettingsFormQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    virtual int apply_settings();

protected:
    // A page is no window: it has no geometry of its own to keep.
    void hideEvent(QHideEvent* event) override;

    // The widget the page was made for, not its tab widget: dialogs the page
    // opens go over it.
    QWidget* m_parentWidget;
};

} // namespace ZQTarvel
