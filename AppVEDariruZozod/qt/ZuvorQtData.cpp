/*
 * Turns entries, their kinds and the application mode into the icons, colours, names and file
 * extension that the Qt screens show. Constructing the object first sets the engine's variant,
 * then hands the engine its page pictures, fills the icon array and publishes the object through a
 * process-wide atomic pointer. Lookups by picture name go through a hash index, while lookups by
 * entry or kind use fixed positions in the same table. Whatever has no match gets the empty
 * picture, so lookups return an icon in every case.
 */
#include "AppVEDariruZozod/qt/ZuvorQtData.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtPictures.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <atomic>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

namespace {

// The icons in this order; screens find them by name, never by position.
const char* const g_iconNames[ZuvorQtData::IconCount] = {
    ZuvorImageJournal,           ZuvorImagePerson,          ZuvorImageAddress,
    ZuvorImagePlace,             ZuvorImageObject,          ZuvorImageTodo,
    ZuvorImageTodoPending,       ZuvorImageTodoComplete,    ZuvorImageTodoOther,
    ZuvorImageTodoOtherPending,  ZuvorImageTodoOtherComplete, ZuvorImageAppointment,
    ZuvorImageAppointComplete,   ZuvorImageAppointOther,    ZuvorImageAppointOtherComplete,
    ZuvorImageTimeAvail,         ZuvorImageTimeSpent,       ZuvorImageTimePlanned,
    ZuvorImageTimePredicted,     ZuvorImageDoPlanning,      ZuvorImageCalculate,
    ZuvorImageTick,              ZuvorImageEmpty,           ZuvorImageBaselineGood,
    ZuvorImageBaselineMarg,      ZuvorImageBaselinePoor,    ZuvorImageBaselineProg,
    ZuvorImageZuvorAlert,        ZuvorImageZuvorWarning,    ZuvorImageZuvorDue,
    ZuvorImageZuvorNoAlert,      ZuvorImageProjectAlert,    ZuvorImageProjectWarning,
    ZuvorImageProjectDue,        ZuvorImageProjectNoAlert,
};

// Positions in the table above, for the lookups of this file alone.
enum {
    // These numbers must follow the table by hand: a name inserted there shifts everything after
    // it, and nothing here would notice. For example, ZuvorImageTodoOther is the ninth name, hence
    // 8.
    IconJournal = 0,
    IconPerson = 1,
    IconAddress = 2,
    IconPlace = 3,
    IconObject = 4,
    IconTodo = 5,
    IconTodoPending = 6,
    IconTodoComplete = 7,
    IconTodoOther = 8,
    IconTodoOtherPending = 9,
    IconTodoOtherComplete = 10,
    IconAppointment = 11,
    IconAppointComplete = 12,
    IconAppointOther = 13,
    IconAppointOtherComplete = 14,
    // The jump from 14 is intended: the positions between are reached by name only.
    IconEmpty = 22,
};

// The engine's pages name these, in the engine's slot order.
std::vector<std::string> page_image_names()
{
    // The order differs from the icon table (the object picture is first here but at 4 there), so
    // neither list can stand in for the other.
    return {ZuvorImageObject,          ZuvorImageJournal,          ZuvorImagePerson,
            ZuvorImageAddress,         ZuvorImagePlace,            ZuvorImageTodo,
            ZuvorImageTodoOther,       ZuvorImageTodoComplete,     ZuvorImageTodoOtherComplete,
            ZuvorImageTodoPending,     ZuvorImageTodoOtherPending, ZuvorImageAppointment,
            ZuvorImageAppointOther,    ZuvorImageAppointComplete,  ZuvorImageAppointOtherComplete,
            ZuvorImageTimeSpent,       ZuvorImageTimeAvail,        ZuvorImageTimePlanned,
            ZuvorImageTimePredicted,   ZuvorImageEmpty,            ZuvorImageBaselineGood,
            ZuvorImageBaselineMarg,    ZuvorImageBaselinePoor,     ZuvorImageBaselineProg};
}

// Built once, on first use, from the icon table. Should two constants hold the same text, emplace
// keeps the lower position.
const std::unordered_map<std::string, int>& icon_index()
{
    static const std::unordered_map<std::string, int> index = [] {
        std::unordered_map<std::string, int> map;
        for (int i = 0; i < ZuvorQtData::IconCount; ++i)
            map.emplace(g_iconNames[i], i);
        return map;
    }();
    return index;
}

// Pictures whose meaning the desktop's icon theme has; the states of tasks,
// appointments, times and baselines are ours alone.
const char* theme_name(const std::string& path)
{
    static const std::unordered_map<std::string, const char*> names = {
        {ZuvorImageJournal, "x-office-document"},
        {ZuvorImagePerson, "avatar-default"},
        {ZuvorImageAddress, "x-office-address-book"},
        {ZuvorImagePlace, "mark-location"},
        {ZuvorImageObject, "folder"},
        {ZuvorImageCalculate, "accessories-calculator"},
        {ZuvorImageZuvorAlert, "dialog-error"},
        {ZuvorImageZuvorWarning, "dialog-warning"},
        {ZuvorImageZuvorDue, "task-due"},
        {ZuvorImageZuvorNoAlert, "dialog-information"},
        {ZuvorImageProjectAlert, "dialog-error"},
        {ZuvorImageProjectWarning, "dialog-warning"},
        {ZuvorImageProjectDue, "task-due"},
        {ZuvorImageProjectNoAlert, "dialog-information"},
    };
    // Null means that the theme is not to be asked and the program's own picture is used.
    const auto it = names.find(path);
    return it == names.end() ? nullptr : it->second;
}

// Maps any mode outside 1 and 2 to 0, so 7 and -1 both give 0. mode_row relies on this to stay
// within its three rows.
int normal_mode(int mode)
{
    return mode == 1 || mode == 2 ? mode : 0;
}

struct ModeRow
{
    const char* name;
    const char* extension;
    const char* picture;
};

// The row order is the mode number: 0, 1, 2. A new mode needs a row here and a change in
// normal_mode, or it falls back to row 0.
const ModeRow& mode_row(int mode)
{
    static const ModeRow rows[] = {
        {ZuvorAppNameZuvor, ZuvorFileExtensionZuvor, ZuvorAppPictureZuvor},
        {ZuvorAppNameProject, ZuvorFileExtensionProject, ZuvorAppPictureProject},
        {ZuvorAppNameNotes, ZuvorFileExtensionNotes, ZuvorAppPictureNotes},
    };
    return rows[normal_mode(mode)];
}

std::atomic<ZuvorQtData*> g_instance{nullptr};

} // namespace

// m_mode keeps the value as given; it is normalised at each use, here for the engine and in
// mode_row for the texts.
ZuvorQtData::ZuvorQtData(int mode) : m_mode(mode)
{
    // The engine reads other values as the notes variant; both sides agree
    // on the one these screens show. Asked first: a refusal leaves no
    // half-made object named as the instance.
    error_show(Zuvor::set_application_variant(normal_mode(mode)), ZQSevSerious);
    error_show(load_icons(), ZQSevSerious);
}

ZuvorQtData::~ZuvorQtData()
{
    ZuvorQtData* self = this;
    // Clears the pointer only while it still names this object, so destroying an older one leaves
    // a newer instance in place. The exchange needs a local variable because it overwrites its
    // expected value when the comparison fails.
    g_instance.compare_exchange_strong(self, nullptr);
}

std::ostream& ZuvorQtData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorQtData", stream, indent);
    d.add_value("m_mode", m_mode);
    d.add("m_startupUser", m_startupUser);
    d.add_value("m_user", m_user);
    return stream;
}

// Null before the first object has loaded its icons and after the published one is destroyed, so
// callers must allow for that.
ZuvorQtData* ZuvorQtData::instance()
{
    return g_instance.load();
}

int ZuvorQtData::load_icons()
{
    m_user = -1;
    // The status is held back until the end: the icons are filled and the object published even if
    // the engine rejects its pictures.
    const int status = ZuvorDisplay::set_entry_images(page_image_names());
    for (int i = 0; i < IconCount; ++i) {
        const QString path = QString::fromLatin1(g_iconNames[i]);
        const char* name = theme_name(g_iconNames[i]);
        // The built-in picture is the fallback for a theme that lacks the name.
        m_icons[i] = name ? QIcon::fromTheme(QString::fromLatin1(name), QIcon(path)) : QIcon(path);
    }
    // Stored after the loop, so that whoever gets the pointer finds the icons filled. The object
    // loaded last wins.
    g_instance.store(this);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::string ZuvorQtData::app_name() const
{
    return mode_row(m_mode).name;
}

std::string ZuvorQtData::file_extension() const
{
    return mode_row(m_mode).extension;
}

std::string ZuvorQtData::app_picture() const
{
    return mode_row(m_mode).picture;
}

// The reference points into this object's own icons; a holder that may outlive the object needs a
// copy.
const QIcon& ZuvorQtData::icon_by_name(const std::string& name) const
{
    const auto& index = icon_index();
    const auto it = index.find(name);
    return m_icons[it == index.end() ? IconEmpty : it->second];
}

// Ignores state and owner: tasks and events get the picture of the user's own, open entry.
const QIcon& ZuvorQtData::kind_icon(char letter) const
{
    switch (letter) {
    case ZQKindEvent:
        return m_icons[IconAppointment];
    case ZQKindAddress:
        return m_icons[IconAddress];
    case ZQKindJournal:
        return m_icons[IconJournal];
    case ZQKindPlace:
        return m_icons[IconPlace];
    case ZQKindObject:
        return m_icons[IconObject];
    case ZQKindPerson:
        return m_icons[IconPerson];
    case ZQKindTask:
        return m_icons[IconTodo];
    default:
        return m_icons[IconEmpty];
    }
}

// Kinds other than events and tasks have no state pictures and leave early, as does a Plain
// request. For the rest, complete outranks pending, and pending matters to tasks only. An open
// task that cannot start yet and does not use userId's resource gives IconTodoOtherPending,
// position 9.
const QIcon& ZuvorQtData::entry_icon(const ZuvorEntry& entry, ZQFlags<EntryIcon> icon, int userId) const
{
    const bool calculated = icon.has(EntryIcon::Calculated);
    const bool plain = icon.has(EntryIcon::Plain);
    const bool pending = icon.has(EntryIcon::Pending);
    // The flag chooses which of the entry's two kinds decides the picture, and thereby whether its
    // state is looked at.
    const char kind = calculated ? entry.get_entry_type() : entry.kind_letter();
    if ((kind != ZQKindEvent && kind != ZQKindTask) || plain)
        return kind_icon(kind);
    const bool own = entry.uses_resource(userId);
    const bool complete = entry.is_complete();
    if (kind == ZQKindEvent) {
        if (complete)
            return m_icons[own ? IconAppointComplete : IconAppointOtherComplete];
        return m_icons[own ? IconAppointment : IconAppointOther];
    }
    if (complete)
        return m_icons[own ? IconTodoComplete : IconTodoOtherComplete];
    if (pending || !entry.is_startable())
        return m_icons[own ? IconTodoPending : IconTodoOtherPending];
    return m_icons[own ? IconTodo : IconTodoOther];
}

QColor ZuvorQtData::entry_colour(const ZuvorEntry& entry, bool shadeComplete, const ZQDateSlot& slot)
{
    // The engine chooses the colour; only the conversion to Qt's type happens here.
    return zq_qcolour_from(ZuvorDisplay::entry_colour(entry, shadeComplete, slot));
}

} // namespace ZQTarvel
