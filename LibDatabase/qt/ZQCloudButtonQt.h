#pragma once
// The small flat button of a database window's button bar that shows by its
// icon how the data file stands with its linked copies, and pushes the file
// to them when clicked. Hidden while the file has no linked copy.
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <ostream>

namespace ZQTarvel {

class ZQDBManagerQt;

class ZQCloudButtonQt : public QPushButton
{
    Q_OBJECT
public:
    static constexpr char OkIcon[] = ":/LibGui/images/32/CloudOK.png";
    static constexpr char PushIcon[] = ":/LibGui/images/32/CloudPush.png";
    static constexpr char UpIcon[] = ":/LibGui/images/32/CloudUp.png";
    static constexpr char DownIcon[] = ":/LibGui/images/32/CloudDown.png";
    static constexpr char InitIcon[] = ":/LibGui/images/32/CloudInit.png";
    static constexpr char OffIcon[] = ":/LibGui/images/32/CloudOff.png";
    static constexpr int IconSize = 24;

    // The manager is not owned and may be null: the button then does nothing.
    ZQCloudButtonQt(ZQDBManagerQt* manager, QWidget* parent = nullptr);
    ~ZQCloudButtonQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The resource of the icon shown now.
    const char* shown_icon() const { return m_shown; }

public Q_SLOTS:
    void update_state();
    void push();

private:
    void show_icon(const char* resource);

    QPointer<ZQDBManagerQt> m_dbManager;
    QIcon m_okIcon;
    QIcon m_pushIcon;
    QIcon m_upIcon;
    QIcon m_downIcon;
    QIcon m_initIcon;
    QIcon m_offIcon;
    const char* m_shown = OkIcon;
};

} // namespace ZQTarvel
