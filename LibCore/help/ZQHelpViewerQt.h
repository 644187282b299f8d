#pragma once
// The user-manual reader: a title line, the page, Back, Forward, Home,
// Search and Close, and a search bar whose Find Next goes on through the
// pages that the home page links to.
#include "LibGui/qt/ZQDialogQt.h"

#include <QStringList>
#include <memory>
#include <string>

namespace Ui {
class ZQHelpViewerQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQButtonQt;
class ZQLineEditQt;
class ZQTextBrowserQt;

class ZQHelpViewerQt : public ZQDialogQt
{
    Q_OBJECT
public:
    explicit ZQHelpViewerQt(QWidget* parent = nullptr);
    ~ZQHelpViewerQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // Fills the bars; the dialog base's own set-up only when asked.
    void setup_viewer(bool setup);
    // Shows the page; a file that is missing leaves the page empty.
    int open_page(const std::string& page, const std::string& home);
    using ZQDialogQt::open_page;

    // The pages a search walks through: the home page, then its links in order.
    const QStringList& help_files() const { return m_helpFiles; }
    int search_index() const { return m_searchIndex; }
    ZQTextBrowserQt* browser() const;
    ZQButtonBoxQt* search_bar() const;
    ZQLineEditQt* search_field() const { return m_searchField; }
    ZQButtonQt* back_button() const { return m_backButton; }
    ZQButtonQt* forward_button() const { return m_forwardButton; }
    ZQButtonQt* home_button() const { return m_homeButton; }
    ZQButtonQt* find_next_button() const { return m_findNextButton; }

public Q_SLOTS:
    void back_pressed();
    void forward_pressed();
    void home_pressed();
    void close_pressed();
    void search_pressed();
    void next_pressed();
    void search_enter_pressed();
    void search_closed();
    void on_textBrowser_historyChanged();
    void search_focused();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load_help_files();

    std::string m_url;
    std::string m_home;
    std::string m_homeFile;
    ZQButtonQt* m_forwardButton = nullptr;
    ZQButtonQt* m_backButton = nullptr;
    ZQButtonQt* m_homeButton = nullptr;
    ZQLineEditQt* m_searchField = nullptr;
    ZQButtonQt* m_findNextButton = nullptr;
    std::unique_ptr<Ui::ZQHelpViewerQt> m_ui;
    QStringList m_helpFiles;
    int m_searchIndex = -1;
};

} // namespace ZQTarvel
