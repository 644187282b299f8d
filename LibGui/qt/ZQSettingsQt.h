#pragma once
// The preferences dialog: a first page of typed settings, each a user
// setting shown as one form item, and any number of further pages (settings
// tabs) that edit their own part of the configuration. Nothing is written
// before Ok; Ok saves every typed setting, changed or not, then asks each tab
// to apply its own.
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSettingsEntry.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQSettingsQt;
}

class QTabWidget;

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQFormQt;
class ZQNotifyList;
class ZQSettingsFormQt;

class ZQSettingsQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQSettingsQt(QWidget* parent = nullptr);
    ~ZQSettingsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // The value shown is the stored one; the type is a ZQSettingsEntry::Type.
    void add_setting(const std::string& key, const std::string& label, int type);
    // A label that starts with ":" and holds ".png" is the tab's picture.
    [[nodiscard]] int add_tab(ZQSettingsFormQt* tab, const std::string& label);
    [[nodiscard]] int add_notify_tab(ZQNotifyList* list);
    int set_help(const std::string& page);
    // 1: labels above fields, 2: beside them, 0 or less: by width. Modal:
    // returns once the dialog has closed (and deleted itself).
    [[nodiscard]] int open_settings(int columns);

    int setting_count() const { return m_settings.count(); }
    // Callers may give a choice setting its choices before the dialog opens.
    ZQSettingsEntry* setting(int index) const { return m_settings.get(index); }
    const std::vector<ZQSettingsFormQt*>& tabs() const { return m_tabs; }
    const std::string& help_page() const { return m_help; }
    QTabWidget* tab_widget() const;
    ZQFormQt* form() const;
    ZQButtonBoxQt* button_box() const;

public Q_SLOTS:
    void form_modified(const QString& tag, const QString& value);
    void ok_pressed();
    void cancel_pressed();
    void help_pressed();

private:
    void init();

    ZQPtrArray<ZQSettingsEntry> m_settings;
    std::vector<ZQSettingsFormQt*> m_tabs;
    std::string m_help;
    std::unique_ptr<Ui::ZQSettingsQt> m_ui;
};

} // namespace ZQTarvel
