#pragma once
// The first-run set-up of the user's data: create a new file, fetch the file
// another device keeps in a cloud service, or import a file exported from
// another app. It never opens a data file itself: it closes with
// ZQErrC_okCreate (make a new file), ZQErrC_ok (a file was put in place or an
// import was started: load it) or ZQErrC_okCancel.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

class QLabel;

namespace Ui {
class ZQPremiumLoadQt;
}

namespace ZQTarvel {

class ZQFileWindow;
class ZQSetupSource;

class ZQPremiumLoadQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_transfer_file( string )" find the slot.
    using string = std::string;

    // How often the waits ask the cloud service again.
    static constexpr int PollMilliseconds = 1000;
    // Waiting labels grow by a dot a poll up to this length.
    static constexpr int MaxWaitText = 40;

    // Mode 0: first run; 1, 2, 3: the cloud settings' iCloud, cloud drive and
    // shared-folder browse buttons. The manager is not owned.
    ZQPremiumLoadQt(ZQFileWindow* manager, const std::string& startFile, int setupMode, QWidget* parent);
    ~ZQPremiumLoadQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // In mode 0 with a recent file nothing opens, and an existing default
    // data file only becomes the first recent file. Modal: the wizard has
    // closed when this returns.
    [[nodiscard]] static int open_dialog(ZQFileWindow* manager, const std::string& startFile, int setupMode,
                                         QWidget* parent);

    // Tests make the waits quicker or stop them; a value below 0 restores the default.
    static void set_poll_interval(int milliseconds);

    int do_update_display() override;
    void fit_logo();

    int setup_mode() const { return m_setupMode; }
    const std::string& cloud_file() const { return m_fileName; }
    ZQSetupSource* cloud_service() const { return m_cloudService; }
    // The service the waits watch; the cloud flows set it.
    void set_cloud_service(ZQSetupSource* service) { m_cloudService = service; }
    bool stop_pending() const { return m_stopWait; }

public Q_SLOTS:
    void dialog_started();
    void new_pressed();
    void go_initial();
    void go_cloud1();
    void go_cloud2();
    void cloud_share();
    void complete_cloud_setup();
    void confirm_transfer_file(string fileName);
    void google_drive();
    void go_waitlist();
    void file_selected();
    void go_selectfile();
    void refresh_wait();
    void wait_back();
    void go_other();
    void go_other_mac();
    void import_mac();
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void share_question_answered(std::string answer, ZQId id);
    void show_page(QWidget* page);
    // The label's text with one more dot, or its base text once that is too long.
    static void grow_wait_text(QLabel* label, const char* base);
    // The downloaded text into the scratch folder and on to the manager;
    // false when that failed (and was shown).
    bool install_download(const std::string& data);

    std::unique_ptr<Ui::ZQPremiumLoadQt> m_ui;
    ZQFileWindow* m_dbManager;
    int m_setupMode;
    std::string m_startFile;
    std::string m_fileName;
    ZQSetupSource* m_cloudService = nullptr;
    bool m_stopWait = false;
};

} // namespace ZQTarvel
