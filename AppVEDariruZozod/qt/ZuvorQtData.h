#pragma once
// What the planner's screens share through the main window: the variant of
// the application, the user to start as and the current user, and the
// pictures by which every screen shows an entry's kind and state. Loading
// the pictures also tells the engine's pages their names, so that pages and
// widgets show the same ones.
#include "LibCore/ptrarray/ZQFlags.h"
#include <QColor>
#include <QIcon>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDateSlot;
class ZuvorEntry;

// Which icon an entry gets: of its calculated kind, the plain one per kind,
// open tasks shown as waiting.
enum class EntryIcon { Calculated = 1, Plain = 2, Pending = 4 };
ZQ_FLAGS(EntryIcon)

class ZuvorQtData
{
public:
    enum { IconCount = 35 };

    // Mode 0 the zuvor, 1 the project, 2 the notes variant; any other value
    // reads as 0. Loads the pictures and fixes the engine's variant to the
    // same one, which is refused once a zuvor of another variant exists.
    explicit ZuvorQtData(int mode);
    virtual ~ZuvorQtData();
    ZuvorQtData(const ZuvorQtData&) = delete;
    ZuvorQtData& operator=(const ZuvorQtData&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The object whose pictures were loaded last; null once it is destroyed.
    static ZuvorQtData* instance();

    // Forgets the current user, hands the engine its picture names and
    // loads the pictures: the icon theme first, our own drawings else.
    [[nodiscard]] int load_icons();

    int mode() const { return m_mode; }
    std::string app_name() const;
    std::string file_extension() const;
    std::string app_picture() const;

    void set_startup_user(const std::string& name) { m_startupUser = name; }
    const std::string& startup_user() const { return m_startupUser; }
    // The current user's resource id; -1 when none is set yet.
    void set_user(int id) { m_user = id; }
    int user() const { return m_user; }

    // Exact names only; the Empty picture for any other text.
    const QIcon& icon_by_name(const std::string& name) const;
    const QIcon& kind_icon(char letter) const;
    // calculated: the calculated kind (a grouping entry takes its children's
    // common kind), else the entered one; plain: one picture per kind;
    // pending: open tasks show as waiting.
    const QIcon& entry_icon(const ZuvorEntry& entry, ZQFlags<EntryIcon> icon, int userId) const;
    static QColor entry_colour(const ZuvorEntry& entry, bool shadeComplete, const ZQDateSlot& slot);

private:
    int m_mode;
    std::string m_startupUser;
    int m_user = -1;
    QIcon m_icons[IconCount];
};

} // namespace ZQTarvel
