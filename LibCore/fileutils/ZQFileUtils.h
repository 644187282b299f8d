#pragma once
// Paths and files. Both '/' and '\' are read as separators (paths written on
// other systems carry '\'); paths this layer makes use '/'.
#include "LibCore/ptrarray/ZQFlags.h"

#include <cstdint>
#include <functional>
#include <string>

class QDateTime;

namespace ZQTarvel {

class ZQDate;

// For a copy or a move: an existing target is replaced (else refused), the
// target's folder is made first.
enum class ZQFilePut { Overwrite = 1, MakeDirectory = 2 };
ZQ_FLAGS(ZQFilePut)

extern int ZQErrC_FileCopy;
extern int ZQErrC_FileNotRegular;
extern int ZQErrC_FileTooLarge;

// The largest file the program reads whole: more than any data file it writes.
constexpr std::int64_t ZQ_FILE_READ_LIMIT = std::int64_t(512) * 1024 * 1024;
// The largest data file the program opens: beyond any data a planner holds.
constexpr std::int64_t ZQ_DATA_FILE_LIMIT = std::int64_t(2) * 1024 * 1024 * 1024;

// Who may read a file the program writes: the user alone, or also the group
// of the folder it is in (never everyone).
enum ZQFileSharing { ZQFilePrivate = 0, ZQFileFolderGroup = 1 };

// The separator of the paths the program builds.
constexpr char ZQ_PATH_SEPARATOR = '/';

inline bool file_is_separator(char c)
{
    return c == '/' || c == '\\';
}

// ---- path texts, no file-system access ----
std::string file_name_part(const std::string& path);
// Up to and including the last separator; "./" when there is none ("." and
// ".." get a separator added).
std::string file_directory(const std::string& path);
std::string file_extension(const std::string& path);
std::string file_strip_extension(const std::string& path);
bool file_is_absolute(const std::string& path);
// Resolves "." and "..", collapses repeated separators (keeping a leading
// double one of a network path); with native, separators become '/'.
std::string file_clean_path(const std::string& path, bool native);
// Joins a folder and a name with one separator.
std::string file_join(const std::string& directory, const std::string& name);

// ---- files; failures are reports, the status is returned ----
// True for a file that opens for reading; false for a directory.
bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// The end-of-time date when the file does not exist.
ZQDate file_modified_time(const std::string& path);
// Makes the folder with every missing parent. Each folder made is synced
// into its parent before the call answers, so that nothing put in it later
// is lost to a power cut with its name; Private makes them the user's alone
// (0700). A folder already there fails unless ExistingIsFine.
enum class ZQMakeDir { ExistingIsFine = 1, Private = 2 };
ZQ_FLAGS(ZQMakeDir)

[[nodiscard]] int file_make_dir(const std::string& path, ZQFlags<ZQMakeDir> how);
[[nodiscard]] int file_delete(const std::string& path, bool mustExist);
// An existing target is replaced atomically: the copy is written beside it
// and renamed over it, so the old file stays whole when the copy fails. A new
// target is owner-only; a replaced one keeps its own mode (a link made by the
// user is followed to the file it names).
[[nodiscard]] int file_copy(const std::string& source, const std::string& target, ZQFlags<ZQFilePut> put);
[[nodiscard]] int file_rename(const std::string& source, const std::string& target, ZQFlags<ZQFilePut> put);
// Puts the bytes under the name in one step: they go to a new file in the
// same folder, synced, renamed over the name, and the folder is synced. The
// name is looked at without following it; one that is not a regular file of
// this user (a link, a FIFO, a device, a folder, someone else's file) is
// refused with ZQErrC_FileNotRegular and left as it is, so nothing is ever
// written through a link planted in a shared folder. A new file is owner-only
// (with folderGroup, readable by the folder's group); a replaced one keeps its
// mode, less any bit for everyone when it is shared with the group. What
// names the file in the reports, "file" when empty.
[[nodiscard]] int file_write_whole(const std::string& path, const std::string& bytes,
                                   ZQFileSharing sharing = ZQFilePrivate, const std::string& what = std::string());
// Reads a whole file that is a regular file: a link, a FIFO or a device is
// not opened through (ZQErrC_FileNotRegular), nor one larger than maxBytes
// (ZQErrC_FileTooLarge), and a name that is not there is ZQErrC_FileNotExist.
// Quiet: these three are outcomes, nothing reported; other failures always are.
[[nodiscard]] int file_read_regular(const std::string& path, std::string& bytes, std::int64_t maxBytes, bool quiet);
// Reads a file the user named (a link to it is followed): only a regular
// file, opened without waiting (a FIFO never holds the open), no larger
// than maxBytes. With judgeHead, the first bytes (up to the first line end,
// at most 4096) are judged before the rest is read: a failing status stops
// the read with it. Every refusal of this layer is reported in its own
// words for the user (severity 1): ZQErrC_FileNotExist, ZQErrC_FileNotRegular
// (a folder, a FIFO, a device, a loop of links), ZQErrC_FileTooLarge,
// ZQErrC_FileOpen (no permission and the like), ZQErrC_FileRead.
[[nodiscard]] int file_read_named(const std::string& path, std::string& bytes, std::int64_t maxBytes,
                                  const std::function<int(const std::string& head)>& judgeHead);
// The sentence that says why file_read_regular did not read the file
// (ZQErrC_FileNotRegular or ZQErrC_FileTooLarge).
std::string file_read_refusal(int code, const std::string& path, std::int64_t maxBytes);
// Whether a name is there: ZQErrC_ok with exists set or clear, or a report
// when the file system could not be asked ("could not look" is not "absent").
[[nodiscard]] int file_probe(const std::string& path, bool& exists);
// Appends the bytes to a file (created owner-only when missing, never
// through a link; a file made here has its folder synced). Synced, the bytes
// are on the disk before it answers; unsynced, they are in the system's
// hands and last once a later sync of the file, or a crash-free run, takes
// them there. A failing write, sync or close cuts the file back to its
// length before and is reported. The length before is handed back.
enum ZQAppendSync { ZQAppendSynced = 0, ZQAppendUnsynced = 1 };
[[nodiscard]] int file_append(const std::string& path, const std::string& bytes, std::int64_t& lengthBefore,
                              ZQAppendSync sync = ZQAppendSynced);
// Cuts a file back to a length, synced.
[[nodiscard]] int file_truncate(const std::string& path, std::int64_t length);
// Syncs a folder, so that the names just made or renamed in it last.
[[nodiscard]] int file_sync_dir(const std::string& folder);
// Tests watch the folder syncs of this layer: the hook is called with each
// folder after its sync succeeded (on the thread that synced it). Null: none.
using ZQDirSyncHook = void (*)(const std::string& folder);
void file_set_dir_sync_hook(ZQDirSyncHook hook);
// And every sync of this layer, of a file or a folder: the hook is called
// with the descriptor just synced, before it is closed. Null: none.
using ZQSyncHook = void (*)(int fd);
void file_set_sync_hook(ZQSyncHook hook);

// Removes what interrupted whole-file writes of the name left beside it:
// its hidden temporaries (regular files of this user named as
// file_write_whole names them). Only the one writer of the name may call it,
// or a write in progress would lose its temporary. How many went is added
// to removed; a name that could not be removed is told (severity 1).
[[nodiscard]] int file_remove_temporaries(const std::string& path, int& removed);

// The fault seam of tests: with a count armed, the count-th write, sync,
// rename, copy or probe of this layer (from now on, on any thread) fails
// with the error given, once; with ZQ_FILE_FAULT_KILL the process kills
// itself with SIGKILL at that call instead, as a crash would stop it. Zero
// disarms it. The calls made since arming are counted either way, so a test
// can tell when no call was left to fail.
constexpr int ZQ_FILE_FAULT_KILL = -1;
void file_fault_arm(int nth, int error);
[[nodiscard]] int file_fault_calls();

// Nothing needs remembering on this platform.
[[nodiscard]] int file_bookmark_save(const std::string& key, const std::string& path);
[[nodiscard]] int file_bookmark_access(const std::string& key);

// The same calendar date and time to the second: local time in the local
// zone, a fixed offset as that offset, otherwise UTC. An invalid QDateTime
// gives the unset date.
ZQDate zq_date_from_qdatetime(const QDateTime& time);

} // namespace ZQTarvel
