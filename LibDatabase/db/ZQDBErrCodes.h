#pragma once
// The object store's error codes, registered together so that they number
// consecutively after the core codes.
namespace ZQTarvel {

extern int ZQErrC_NotADatabase;
extern int ZQErrC_InvalidDatabaseVersion;
extern int ZQErrC_NewerAppVersion;
extern int ZQErrC_ObjectIdNotFound;
extern int ZQErrC_CorruptDatabase;
extern int ZQErrC_CorruptPartial;
extern int ZQErrC_Intermediate;
extern int ZQErrC_DatabaseNotLoaded;
extern int ZQErrC_DatabaseReadOnly;
extern int ZQErrC_DatabaseAlreadyLoaded;
extern int ZQErrC_WrongAppType;
extern int ZQErrC_InvalidObjectSpec;
extern int ZQErrC_UnfilledVariables;
extern int ZQErrC_ExtraVariables;
extern int ZQErrC_InvalidChild;
extern int ZQErrC_DatabaseLocked;

} // namespace ZQTarvel
