/*
 * Turns each error the object store reports into an integer handle with a name and a message, by
 * calling error_register_code once per variable while the program's static objects are
 * initialised. The variables hold zero until that initialisation has run, so a static initialiser
 * in another translation unit cannot rely on their values.
 */
#include "LibDatabase/db/ZQDBErrCodes.h"

#include "LibCore/log/ZQErrCodes.h"

namespace ZQTarvel {

// One translation unit, so these register in this order.
int ZQErrC_NotADatabase = error_register_code("ZQErrC_NotADatabase", "The specified file is not a ZQDatabase file.");
// The numbers come from the order of the calls, not from constants written here. A definition put
// between two others shifts the number of each one below it, while one added after the last leaves
// these as they are.
int ZQErrC_InvalidDatabaseVersion =
    error_register_code("ZQErrC_InvalidDatabaseVersion", "The database file version is not recognised.");
int ZQErrC_NewerAppVersion =
    error_register_code("ZQErrC_NewerAppVersion", "The database file was written with a newer version of the app.");
int ZQErrC_ObjectIdNotFound =
    error_register_code("ZQErrC_ObjectIdNotFound", "Could not find the specified object ID in the database.");
// A damaged data file and a damaged session file have codes of their own, so a caller can tell
// which of the two failed.
int ZQErrC_CorruptDatabase = error_register_code("ZQErrC_CorruptDatabase", "Corrupt database file.");
int ZQErrC_CorruptPartial = error_register_code("ZQErrC_CorruptPartial", "Corrupt database session file.");
int ZQErrC_Intermediate = error_register_code("ZQErrC_Intermediate", "Some files still remain from last session.");
int ZQErrC_DatabaseNotLoaded = error_register_code("ZQErrC_DatabaseNotLoaded", "No database file loaded.");
int ZQErrC_DatabaseReadOnly = error_register_code("ZQErrC_DatabaseReadOnly", "Database opened read-only.");
int ZQErrC_DatabaseAlreadyLoaded =
    error_register_code("ZQErrC_DatabaseAlreadyLoaded", "Database file already loaded.");
int ZQErrC_WrongAppType = error_register_code("ZQErrC_WrongAppType", "Database file for different application type.");
int ZQErrC_InvalidObjectSpec =
    error_register_code("ZQErrC_InvalidObjectSpec", "Cannot use that object spec with this type of object.");
int ZQErrC_UnfilledVariables =
    error_register_code("ZQErrC_UnfilledVariables", "Not all variables have been filled in.");
int ZQErrC_ExtraVariables = error_register_code("ZQErrC_ExtraVariables", "This object has extra un-needed variables.");
int ZQErrC_InvalidChild =
    error_register_code("ZQErrC_InvalidChild", "This object type cannot have a child of that type.");
int ZQErrC_DatabaseLocked =
    error_register_code("ZQErrC_DatabaseLocked", "Another program is writing the database file.");

} // namespace ZQTarvel
