#pragma once
// The cloud page of the preferences dialog: which services keep a linked
// copy of the open data file, whether the copies are written automatically,
// the cloud drive's sign-in, the set-up wizard for a service's files, the
// merge information and this computer's name. The service boxes act at
// once; the dialog's Ok applies the page again.
#include "LibGui/qt/ZQSettingsFormQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQCloudSettingsFormQt;
}

namespace ZQTarvel {

class ZQCloudService;
class ZQDatabase;
class ZQDBManagerQt;

class ZQCloudSettingsFormQt : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    // The user setting with the address behind "Privacy Policy".
    static const char* const PrivacyPolicyKey; // "PrivacyPolicyURL"
    static const char* const HostnameKey;      // "Hostname"
    static const char* const InfoTitle;        // "Cloud Merge Information"

    explicit ZQCloudSettingsFormQt(QWidget* parent);
    ~ZQCloudSettingsFormQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int set_database(ZQDatabase* database, ZQDBManagerQt* manager);
    [[nodiscard]] int apply_settings() override;
    [[nodiscard]] int do_update_display() override;

    // The text with the drive's credentials withheld: its tokens, and what
    // follows an Authorization header, a bearer or a token field.
    static std::string without_secrets(const std::string& text);
    std::string privacy_address() const;

public Q_SLOTS:
    void cloud_share_toggled();
    void google_init();
    void google_browse();
    void icloud_browse();
    void share_browse();
    void info_pressed();
    void device_edited();
    void redraw();

private:
    // The drive group shows only while the client has its credentials.
    static bool drive_shown();
    [[nodiscard]] int apply_service(int kind, ZQCloudService* service, bool ticked, bool automatic);
    void browse(int setupMode);
    void privacy_link(const QString& link);

    std::unique_ptr<Ui::ZQCloudSettingsFormQt> m_ui;
    ZQDatabase* m_database = nullptr;
    ZQDBManagerQt* m_dbManager = nullptr;
};

} // namespace ZQTarvel
