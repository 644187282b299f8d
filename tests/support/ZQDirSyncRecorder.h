#pragma once
// Records the folders that the file layer syncs, for tests that check that
// every folder made is synced into its parent.
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <string>

namespace ZQTarvel {

inline QStringList& test_synced_folders()
{
    static QStringList folders;
    return folders;
}

inline void test_record_folder_sync(const std::string& folder)
{
    test_synced_folders() << QDir::cleanPath(QString::fromStdString(folder));
}

// Records from now on, from an empty list.
inline void test_start_recording_folder_syncs()
{
    test_synced_folders().clear();
    file_set_dir_sync_hook(&test_record_folder_sync);
}

} // namespace ZQTarvel
